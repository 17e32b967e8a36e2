// Snapshots: the file's bytes read back by a reader of our own and by pngcheck, its picture
// compared with the screen, its name and number, and the ways it can fail.
#include "support/png_reader.h"
#include "support/stage_fixture.h"

#include <GL/gl.h>
#include <SDL.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// Red above the centre, blue below, a green bar at the very top: a picture whose top and
// bottom cannot be confused.
void paintTopAndBottom()
{
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-20.0f, 0.0f, 0.0f);
    glVertex3f(20.0f, 0.0f, 0.0f);
    glVertex3f(20.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, 0.0f, 0.0f);
    glVertex3f(-20.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(-20.0f, 4.0f, 0.0f);
    glVertex3f(20.0f, 4.0f, 0.0f);
    glVertex3f(20.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glEnd();
}

// The names in a folder, hidden ones too, sorted.
std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *listing = opendir(folder.c_str());
    while (const dirent *entry = listing ? readdir(listing) : nullptr)
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    if (listing)
        closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

bool exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Each test works in a fresh folder of its own.
class Snapshots : public StageTest {
protected:
    Snapshots()
    {
        char pattern[] = "/tmp/snapshots-XXXXXX";
        folder = mkdtemp(pattern);
        EXPECT_EQ(chdir(folder.c_str()), 0);
        configure = [](TestScene &scene) { scene.paint = paintTopAndBottom; };
    }
    ~Snapshots() override
    {
        EXPECT_EQ(chdir("/"), 0);
        std::system(("rm -rf " + folder).c_str());
    }
    // A frame of the picture, unmirrored, then its snapshot.
    std::string snapshot(Kaleidoscope &stage)
    {
        if (!stage.mirrorOff)
            stage.toggleMirror();
        stage.renderFrame(kMirrorRequested, counter);
        stage.saveSnapshot();
        return folder + "/snap_" + threeDigits(stage.width) + "_x_" + threeDigits(stage.height);
    }
    static std::string threeDigits(int n)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%03d", n);
        return text;
    }

    std::string folder;
};

std::string text(const std::vector<std::uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(Snapshots, TheFileHoldsExactlyTheChunksInTheirOrderWithTheirTexts)
{
    auto stage = makeStage();
    const std::string path = snapshot(*stage) + "_1.png";
    ASSERT_TRUE(exists(path));
    const PngFile png = readPng(path);
    ASSERT_TRUE(png.signature);
    EXPECT_FALSE(png.truncated);
    std::vector<std::string> types = png.types();
    // IDAT may come in several chunks; the rest exactly once each, in this order.
    types.erase(std::unique(types.begin(), types.end(),
                            [](const std::string &a, const std::string &b) { return a == "IDAT" && b == a; }),
                types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "zTXt", "IDAT", "IEND"}));
    for (const PngChunk &chunk : png.chunks)
        EXPECT_TRUE(chunk.crcMatches) << chunk.type;

    const std::vector<std::uint8_t> &header = png.first("IHDR")->data;
    const std::vector<std::uint8_t> expectedHeader = {0, 0, 1, 0, 0, 0, 1, 0, 8, 2, 0, 0, 0};
    EXPECT_EQ(header, expectedHeader) << "256 × 256, 8-bit RGB, not interlaced";

    EXPECT_EQ(text(png.chunks[1].data), std::string("Title\0snap_256_x_256_1.png", 26));
    EXPECT_EQ(text(png.chunks[2].data), std::string("Author\0Mara Vellacott", 21));
    const std::vector<std::uint8_t> &description = png.chunks[3].data;
    const std::string keyword("Description\0\0", 13);  // keyword, its end, method 0: deflate
    ASSERT_GT(description.size(), keyword.size());
    EXPECT_EQ(text({description.begin(), description.begin() + 13}), keyword);
    EXPECT_EQ(text(inflate(&description[13], description.size() - 13)), "Kaleidoscope Snapshot");
    EXPECT_TRUE(png.chunks.back().data.empty());

    const std::string check = "pngcheck -q " + path + " > /dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck accepts the file";
}

TEST_F(Snapshots, TheFirstRowIsTheTopOfTheScreenAndThePictureIsTheFrame)
{
    auto stage = makeStage();
    const std::string path = snapshot(*stage) + "_1.png";
    const Frame frame = window.read(GL_BACK);
    int width = 0, height = 0;
    const auto rgb = decodeRgb(readPng(path), width, height);
    ASSERT_EQ(rgb.size(), std::size_t(256 * 256 * 3));
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{0, 255, 0}))
        << "green at the top";
    const std::size_t last = rgb.size() - 3;
    EXPECT_EQ((std::vector<int>{rgb[last], rgb[last + 1], rgb[last + 2]}), (std::vector<int>{0, 0, 255}))
        << "blue at the bottom";
    for (int y = 0; y < height; ++y)
        ASSERT_TRUE(std::equal(frame.at(0, height - 1 - y), frame.at(0, height - 1 - y) + width * 3,
                               &rgb[std::size_t(y) * width * 3]))
            << "row " << y;
}

TEST_F(Snapshots, TheSnapshotShowsWhatIsOnTheScreen)
{
    configure = [](TestScene &scene) { scene.paint = paintAsymmetricPicture; };
    // The windows of tests running beside this one on the same screen must not cover ours
    // while the frame goes to the screen, or part of it is never shown.
    window.moveToBottomRightCorner();
    auto stage = makeStage();
    stage->renderFrame(kMirrorRequested, counter);
    window.swap();  // on the screen now; the snapshot reads the back buffer afterwards
    glFinish();
    stage->saveSnapshot();
    int width = 0, height = 0;
    const auto rgb = decodeRgb(readPng(folder + "/snap_256_x_256_1.png"), width, height);
    ASSERT_EQ(std::size_t(width) * height * 3, rgb.size());

    // The X server shows the swapped frame a moment later, and xwd can fail while windows
    // of other tests come and go: both are retried, for half a minute at most.
    long differing = -1;
    std::string grabFailure;
    const Uint64 giveUp = SDL_GetTicks64() + 30000;
    for (; SDL_GetTicks64() < giveUp; usleep(100000)) {
        Frame screen;
        try {
            screen = window.grabFromScreen();
        } catch (const std::runtime_error &failure) {
            grabFailure = failure.what();
            continue;
        }
        ASSERT_EQ(width, screen.width);
        ASSERT_EQ(height, screen.height);
        differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differing += !std::equal(screen.at(x, height - 1 - y), screen.at(x, height - 1 - y) + 3,
                                         &rgb[(std::size_t(y) * width + x) * 3]);
        if (differing == 0)
            break;
    }
    EXPECT_EQ(differing, 0) << grabFailure;
}

TEST_F(Snapshots, NumbersRunOnAcrossSnapshotsAndStagesAndTheNameHasThreeDigitSizes)
{
    auto first = makeStage();
    const std::string base = snapshot(*first);
    snapshot(*first);
    first.reset();
    auto second = makeStage();  // as after F1
    snapshot(*second);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(exists(base + "_" + std::to_string(n) + ".png")) << n;

    second->resize(80, 64);
    snapshot(*second);
    EXPECT_TRUE(exists(folder + "/snap_080_x_064_4.png"));
}

TEST_F(Snapshots, AViewport641PixelsWideGivesACorrectImageWithNothingBetweenRows)
{
    window.~TestWindow();  // a window of the odd width
    new (&window) TestWindow(641, 50);
    auto stage = std::make_unique<Kaleidoscope>(testProgram, 641, 50, counter, crt::time(nullptr));
    const std::string path = snapshot(*stage) + "_1.png";
    const Frame frame = window.read(GL_BACK);
    int width = 0, height = 0;
    const auto rgb = decodeRgb(readPng(path), width, height);
    ASSERT_EQ(width, 641);
    ASSERT_EQ(height, 50);
    for (int y = 0; y < height; ++y)
        ASSERT_TRUE(std::equal(frame.at(0, height - 1 - y), frame.at(0, height - 1 - y) + width * 3,
                               &rgb[std::size_t(y) * width * 3]))
            << "row " << y;
}

TEST_F(Snapshots, AViewportOfNoAreaWritesNoFileAndStillTakesItsNumber)
{
    auto stage = makeStage();
    stage->resize(256, 0);  // a client area of no height, as a window can be dragged to
    snapshot(*stage);
    stage->resize(256, 256);
    snapshot(*stage);

    std::vector<std::string> names;
    DIR *listing = opendir(folder.c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent *entry = readdir(listing))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(listing);
    EXPECT_EQ(names, std::vector<std::string>{"snap_256_x_256_2.png"});
}

TEST_F(Snapshots, WhereNoFileCanBeMadeNothingIsWrittenTheReasonIsSaidAndTheCountGoesOn)
{
    auto stage = makeStage();
    // A folder that is gone: no one, not even root, can make a file in it.
    const std::string gone = folder + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    testing::internal::CaptureStderr();
    stage->saveSnapshot();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "discs: snapshot snap_256_x_256_1.png not saved: No such file or directory\n");
    ASSERT_EQ(chdir(folder.c_str()), 0);

    stage->saveSnapshot();
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"snap_256_x_256_2.png"})
        << "the count went on";
}

TEST_F(Snapshots, ANameThatIsTakenIsPassedOverAndWhatHoldsItIsLeftAsItWas)
{
    // An earlier run's snapshots, and other things of snapshots' names.
    const std::string earlier = folder + "/snap_256_x_256_1.png";
    {
        std::ofstream file(earlier, std::ios::binary);
        file << "an earlier run's picture";
    }
    ASSERT_EQ(mkdir((folder + "/snap_256_x_256_2.png").c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere", (folder + "/snap_256_x_256_3.png").c_str()), 0);

    auto stage = makeStage();
    testing::internal::CaptureStderr();
    stage->saveSnapshot();
    stage->saveSnapshot();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "passing a name over is no failure";

    std::ifstream file(earlier, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "an earlier run's picture");
    struct stat info;
    ASSERT_EQ(stat((folder + "/snap_256_x_256_2.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(exists(folder + "/nowhere")) << "nothing written through the link";
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"snap_256_x_256_1.png", "snap_256_x_256_2.png",
                                                          "snap_256_x_256_3.png", "snap_256_x_256_4.png",
                                                          "snap_256_x_256_5.png"}));
    int width = 0, height = 0;
    EXPECT_EQ(decodeRgb(readPng(folder + "/snap_256_x_256_4.png"), width, height).size(),
              256u * 256u * 3u);
}

// Fills the back buffer with bytes that do not compress, so that a file of it is larger than
// the standard I/O's buffer and its writes fail while libpng is still writing.
void paintNoise(int width, int height)
{
    std::vector<unsigned char> noise(std::size_t(width) * height * 3);
    std::uint32_t state = 12345;
    for (unsigned char &byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    // From the bottom-left corner of the viewport.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, noise.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(Snapshots, AWriteThatFailsPartWayLeavesNoFileSaysWhyAndTheNextSnapshotIsWhole)
{
    // Files may grow to a limit of the process's (RLIMIT_FSIZE): beyond it a write fails as
    // on a full disk. Without the signal, which would end the process, the write says EFBIG.
    // (The limit holds for the file that catches the test's stderr too: keep it above a line.)
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    const struct {
        const char *what;
        rlim_t limit;  // bytes
        bool noise;    // a picture larger than the standard I/O's buffer
    } cases[] = {
        {"the last bytes fail as the file is closed", 100, false},
        {"a write fails while libpng writes", 8192, true},
    };
    auto stage = makeStage();
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!stage->mirrorOff)
            stage->toggleMirror();
        stage->renderFrame(kMirrorRequested, counter);
        if (c.noise)
            paintNoise(stage->width, stage->height);
        rlimit limit = previousLimit;
        limit.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        testing::internal::CaptureStderr();
        stage->saveSnapshot();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        ++number;
        EXPECT_EQ(said, "discs: snapshot snap_256_x_256_" + std::to_string(number) +
                            ".png not saved: File too large\n");
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{}) << "no file, whole or broken";

        // Room again: the next snapshot takes the next number and is whole.
        stage->saveSnapshot();
        ++number;
        const std::string name = "snap_256_x_256_" + std::to_string(number) + ".png";
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{name});
        int width = 0, height = 0;
        EXPECT_EQ(decodeRgb(readPng(folder + "/" + name), width, height).size(), 256u * 256u * 3u);
        std::remove((folder + "/" + name).c_str());
    }
    std::signal(SIGXFSZ, previousSignal);
}

} // namespace
