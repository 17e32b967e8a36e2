// A clock the browser tests can stop, put in every page before the page's own scripts run.
// While it is stopped, performance.now() keeps the moment it stopped at: the programs read
// their frame clock from it, so each frame they draw meanwhile shows that same moment, and two
// pictures taken apart differ only by what the test changed in between. Going again, it goes
// on from that moment, so the programs never see their time jump.
(() => {
  const real = performance.now.bind(performance);
  let stoppedAt = null;
  let lost = 0;  // milliseconds spent stopped
  performance.now = () => (stoppedAt === null ? real() - lost : stoppedAt);
  window.testClock = {
    stop() {
      if (stoppedAt === null) stoppedAt = real() - lost;
    },
    go() {
      if (stoppedAt !== null) lost = real() - stoppedAt;
      stoppedAt = null;
    },
  };
})();
