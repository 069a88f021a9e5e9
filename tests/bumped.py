"""The checkout's next versions, built for a test that upgrades to them.
A scratch clone is configured once with a preset and no tests; each next
version is made there by tests/next-version.sh, then built and packed."""

from harness import SOURCE_DIR, check


class Bumped:
    """The clone in clone, for preset; build is its build directory."""

    def __init__(self, clone, preset):
        self.clone, self.preset = clone, preset
        self.build = clone / "build" / preset
        check(["git", "clone", "--quiet", str(SOURCE_DIR), str(clone)])
        check(["cmake", "--preset", preset, "-DBUILD_TESTING=OFF"], cwd=clone)

    def next(self):
        """The next version, built and packed in build: its number."""
        new = check(["bash", str(SOURCE_DIR / "tests" / "next-version.sh"), str(self.build)])
        check(["cmake", "--build", "--preset", self.preset], cwd=self.clone)
        check(["cpack", "--preset", self.preset], cwd=self.clone)
        return new.strip()
