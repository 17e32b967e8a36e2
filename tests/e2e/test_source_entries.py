"""The deb-src entry that the Windows and web builds add (scripts/lib/packages.sh): derived from
the machine's own apt entries, so that the source packages come from the mirror it uses, and
from no other repository it names."""

import os
import subprocess
import tempfile
import textwrap
import unittest

PACKAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib",
                        "packages.sh")
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"

ONE_LINE = textwrap.dedent(f"""\
    # a mirror of the archive, with options
    deb [arch=amd64 signed-by={KEYRING}] http://mirror.example/debian bookworm main contrib
    deb http://mirror.example/debian bookworm-updates main
    deb http://security.example/debian-security bookworm-security main
    deb https://elsewhere.example/node nodistro main
    deb-src http://mirror.example/debian bookworm main
    """)
DEB822 = textwrap.dedent(f"""\
    Types: deb
    URIs: http://other.example/debian
    Suites: bookworm bookworm-backports
    Components: main non-free-firmware
    Signed-By: {KEYRING}

    Types: deb
    URIs: http://switched-off.example/debian
    Suites: bookworm
    Components: main
    Enabled: no

    Types: deb
    URIs: https://elsewhere.example/x
    Suites: stable
    Components: main
    Signed-By:
     -----BEGIN PGP PUBLIC KEY BLOCK-----
     (a key written into the entry)
     -----END PGP PUBLIC KEY BLOCK-----
    """)


def entries(sources_list, sources):
    """What debian_source_entries makes of an apt folder with these files, for bookworm: a list
    of {field: value}."""
    with tempfile.TemporaryDirectory() as apt:
        os.mkdir(os.path.join(apt, "sources.list.d"))
        if sources_list is not None:
            with open(os.path.join(apt, "sources.list"), "w") as f:
                f.write(sources_list)
        if sources is not None:
            with open(os.path.join(apt, "sources.list.d", "debian.sources"), "w") as f:
                f.write(sources)
        said = subprocess.run(["bash", "-c", 'source "$0" && debian_source_entries "$1" bookworm',
                               PACKAGES, apt], capture_output=True, text=True, check=True,
                              timeout=30).stdout
    return [dict(line.split(": ", 1) for line in stanza.splitlines())
            for stanza in said.strip().split("\n\n") if stanza]


class DebianSourceEntries(unittest.TestCase):
    def test_the_archives_entries_of_the_release_become_deb_src_and_no_other(self):
        cases = [
            ("one-line entries", ONE_LINE, None, [
                {"Types": "deb-src", "URIs": "http://mirror.example/debian", "Suites": "bookworm",
                 "Components": "main contrib", "Signed-By": KEYRING},
                {"Types": "deb-src", "URIs": "http://mirror.example/debian",
                 "Suites": "bookworm-updates", "Components": "main"}]),
            ("deb822 entries", None, DEB822, [
                {"Types": "deb-src", "URIs": "http://other.example/debian", "Suites": "bookworm",
                 "Components": "main non-free-firmware", "Signed-By": KEYRING}]),
            ("no entry of the release", "deb https://elsewhere.example/node nodistro main\n",
             None, []),
        ]
        for what, sources_list, sources, expected in cases:
            with self.subTest(what):
                self.assertEqual(entries(sources_list, sources), expected)


if __name__ == "__main__":
    unittest.main()
