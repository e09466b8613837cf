#!/usr/bin/env python3
# Keeps the documents true of the tree: every path, file, program and identifier that README.md,
# docs/HACKING.md and docs/FAITHFUL.md name exists; every source file opens with a comment; and
# every option of `karuneo --help` is in the README and the manual page.
"""check_docs.py --source DIR [--build DIR] [--help-of PROGRAM] [--only names|openings|options]

Exit code 0 when the documents hold, 1 after one line per drift on stderr.

What counts as a name (text in backticks; in the documents' command blocks, the repository paths
and make targets; in their C++ examples, the calls, qualified names and constants):
- A path: a word with a '/' (or a name ending in '\\', the game's own form), or a file name with an
  extension. It must be a tracked file or folder, taken from the top or as the tail of a tracked
  path; a name under build/ must be in the build folder (the run folder for build/run/); bin/ and
  share/ name what `cmake --install` puts in a prefix; a bare file name or a relative place the
  program makes (velno.dat, sounds/sf2/) must occur in a source. `<x>` matches any one name,
  `{a,b}` each of a and b, `*` as in the shell.
- An identifier: a word with '::', '_' or a capital after its first letter, or one followed by '('.
  It must occur as a whole word in a source's code (comments do not count). A file span followed by ", `Name`", or a name
  followed by " (`file`)" or " in `file`", says where the name is: it must occur in that file or in
  its .h/.cpp partner.
- A program or package name with a '-' (karuneo-headless, fonts-unifont): it must occur in a
  tracked file other than the documents. `make X`: X must be a target of the Makefile. `--opt`:
  the option must occur in a source.
Lists that must be whole: HACKING names every header of platform/ in its section "The platform
seam", of platform/host/ in "The hosts", and there every file of platform/host/ and
platform/sdl/host/ by its name; every folder of tests in "Tests"; HACKING and the README
name every fuzz target of fuzz/*.cmake in their "Fuzzing"; the README's "Layout" names every top
folder and every folder of platform/, platform/host/ and dist/.
Figures held to the tree: HACKING's pauses of the X-server tests of tests/sdl/ and tests/replay/
(how long a key is held, how often a wait looks again, and each other fixed pause by its script);
an option's "(default N)" in HACKING, a value its code holds; HACKING's job cap of `make`.
Not names: quoted texts (the system's own words), host paths ($VAR, ~, /usr, <save>/...), all-capital
placeholders (FILE, N, PATH) and plain lower-case words.
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

DOCS = ["README.md", "docs/HACKING.md", "docs/FAITHFUL.md"]

# Source files: what must open with a comment, and where names are looked for.
SOURCE_EXTENSIONS = (".cpp", ".h", ".c", ".sh", ".cmake", ".py", ".js", ".mjs")
SOURCE_NAMES = ("CMakeLists.txt", "Makefile")

# Names that are no repository thing, each with why.
ALLOWED_NAMES = {
    # Words of the code style, not names in the code.
    "CamelCase", "kCamelCase", "snake_case",
    # SDL's and the environment's own names, read by SDL or the shell, not by our code.
    "SDL_GAMECONTROLLERCONFIG", "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS",
    # OpenGL's name for the renderer string, which the GPU presenter asks for by number.
    "GL_RENDERER",
    # Third-party tools' own words: Debian's package tool, the formatter, the compiler's warning
    # options, GoogleTest's and Google Benchmark's and libFuzzer's options.
    "apt-get", "clang-format", "-Wall", "-Wextra", "--gtest_filter", "--benchmark_filter",
    "--benchmark_list_tests", "-max_total_time", "--test-dir", "--output-on-failure", "--preset",
    "--build", "--install", "--prefix", "--target", "--dry-run", "--Werror", "--name-only",
    "--diff-filter", "-i", "-r", "-d", "-R", "-j",
    # Made by the tools as they run, in the current folder: a fuzzer's crash file.
    "crash-<hash>",
    # The screenshot's name pattern; the digits are the time of the shot.
    "screenshots/karuneo-YYYYMMDD-HHMMSS.png",
}

# Fenced blocks that are command lines: only words that start with one of these are paths there.
BUILD_DIRS = ("build", "build-asan", "build-fuzz")


def IsBuildDir(name):
    """build/ and the other build folders the Makefile and presets make (build-asan, build-web)."""
    return name in BUILD_DIRS or re.fullmatch(r"build-[a-z0-9-]+", name) is not None

FILE_EXTENSIONS = ("cpp", "h", "c", "sh", "cmake", "txt", "md", "in", "xml", "desktop", "png",
                   "dat", "sf2", "mid", "wav", "bmp", "deb", "replay", "keys", "json", "py", "6")


class Tree:
    """The tracked files, the build folder, an install made from it, and the sources' words."""

    def __init__(self, source, build):
        self.source = source
        self.build = build
        files = subprocess.run(["git", "-C", source, "ls-files", "-z"], check=True,
                               capture_output=True).stdout.decode("utf-8", "surrogateescape")
        self.files = [f for f in files.split("\0") if f and os.path.exists(os.path.join(source, f))]
        self.dirs = set()
        for f in self.files:
            parts = f.split("/")
            for i in range(1, len(parts)):
                self.dirs.add("/".join(parts[:i]))
        self.paths = set(self.files) | self.dirs
        self.top = {p.split("/")[0] for p in self.paths}
        self.sources = [f for f in self.files if IsSource(f)]
        self.source_text = {}
        for f in self.sources:
            with open(os.path.join(source, f), encoding="utf-8", errors="surrogateescape") as s:
                self.source_text[f] = s.read()
        # Names are looked for in code, not in comments, where a word may be only a word.
        self.words = set()
        for f, text in self.source_text.items():
            self.words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", WithoutComments(f, text)))
        self.all_source_text = "\n".join(self.source_text.values())
        other = []
        for f in self.files:
            if f in DOCS or f.startswith(("fuzz/corpus/", "tests/replay/sessions/")) or f.endswith(".png"):
                continue
            with open(os.path.join(source, f), encoding="utf-8", errors="surrogateescape") as s:
                other.append(s.read())
        self.all_tracked_text = "\n".join(other)
        self.build_text = "\n".join(
            self.source_text.get(f, "") for f in self.files
            if os.path.basename(f) in ("CMakeLists.txt", "Makefile", "CMakePresets.json") or
            f.endswith((".cmake", ".sh")) or f == ".ci/run")
        if "CMakePresets.json" in self.files:
            with open(os.path.join(source, "CMakePresets.json"), encoding="utf-8") as presets:
                self.build_text += presets.read()
        self.install = None

    def Installed(self):
        if self.install is None and self.build:
            self.install = tempfile.mkdtemp(prefix="karuneo-docs-")
            subprocess.run(["cmake", "--install", self.build, "--prefix", self.install],
                           check=True, stdout=subprocess.DEVNULL)
        return self.install

    def Exists(self, path):
        """Whether a documented path (no placeholders left but globs) names something real."""
        path = path.rstrip("/") if path not in ("/",) else path
        if path.startswith("./"):
            path = path[2:]
        first = path.split("/")[0]
        if IsBuildDir(first):
            if not self.build:
                return True  # nothing to look in: the names check runs with a build
            rest = path[len(first):].lstrip("/")
            if first not in BUILD_DIRS:
                # Another host's build (web, Windows), not made here: the folder and the
                # program's name must occur in the build files.
                stem = os.path.basename(rest).split(".")[0]
                return first in self.build_text and (not stem or stem in self.build_text)
            package = re.fullmatch(r"karuneo_([0-9.]+)_[a-z0-9]+\.deb", rest)
            if package:
                # Made only by `make package`: the name must carry the project's version.
                return re.search(r"project\(karuneo[^)]*VERSION %s\b" % re.escape(package.group(1)),
                                 self.source_text.get("CMakeLists.txt", "")) is not None
            if first == "build-fuzz":
                # Built only by `make fuzz`; its programs are the default build's corpus runners.
                if not rest:
                    return "build-fuzz" in self.all_tracked_text
                rest = re.sub(r"-fuzzer$", "-corpus", rest)
            if Glob(self.build, rest):
                return True
            folder = rest.split("/")[0]
            if "/" in rest and not os.path.isdir(os.path.join(self.build, folder)):
                # A part this build leaves out (the sanitizer build has no benchmarks): its
                # source folder and the program's name must be there.
                return folder in self.dirs and os.path.basename(rest) in self.all_source_text
            return False
        if any(fnmatch.fnmatchcase(p, path) for p in self.paths):
            return True
        if any(fnmatch.fnmatchcase(p, "*/" + path) for p in self.paths):
            return True
        if self.build and Glob(os.path.join(self.build, "run"), path):
            return True
        if first in ("bin", "share") and self.build:
            return Glob(self.Installed(), path)
        return False


def IsSource(path):
    name = os.path.basename(path)
    return path.endswith(SOURCE_EXTENSIONS) or name in SOURCE_NAMES or path in (
        ".ci/run", "bench/karuneo-cpu")


def WithoutComments(path, text):
    if path.endswith((".cpp", ".h", ".c", ".js", ".mjs")):
        # Strings stay (a name the code looks up, "KARUNEO_FLIP_LOG", is one).
        pattern = r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/'
        return re.sub(pattern, lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", text,
                      flags=re.S)
    return re.sub(r"^\s*#(?!!).*$", "", text, flags=re.M)


def Glob(root, pattern):
    if not pattern:
        return os.path.isdir(root)
    import glob
    return bool(glob.glob(os.path.join(glob.escape(root), pattern)))


def ExpandBraces(text):
    m = re.search(r"\{([^{}]*)\}", text)
    if not m:
        return [text]
    out = []
    for choice in m.group(1).split(","):
        out += ExpandBraces(text[:m.start()] + choice + text[m.end():])
    return out


def Spans(text):
    """(span, text before it, text after it) for every backtick span outside fenced blocks, and
    the fenced blocks themselves."""
    blocks = []

    def Fence(m):
        blocks.append(m.group(0))
        return "\n" * m.group(0).count("\n")

    body = re.sub(r"^[ \t]*```.*?^[ \t]*```[^\n]*$", Fence, text, flags=re.S | re.M)
    spans = []
    for m in re.finditer(r"`([^`]+)`", body):
        spans.append((" ".join(m.group(1).split()), body[max(0, m.start() - 8):m.start()],
                      body[m.end():m.end() + 200]))
    return spans, blocks


def LooksLikePath(word):
    if "/" in word:
        return True
    if re.fullmatch(r"[A-Za-z0-9_.-]+\\", word):
        return True
    return bool(re.fullmatch(r"[A-Za-z0-9_.<>{},*-]*\.(%s)" % "|".join(FILE_EXTENSIONS), word))


def IsHostPath(word):
    return word.startswith(("$", "~", "/", "<save>", "<exe>", "..")) or "://" in word


def IsIdentifier(word, followed_by_call):
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*", word):
        return False
    if "::" in word or followed_by_call:
        return True
    if re.fullmatch(r"[A-Z][A-Z0-9]*", word):
        return False  # a placeholder or an acronym: FILE, N, PATH, DD
    return "_" in word or bool(re.search(r"[A-Z]", word[1:]))


class Checker:
    def __init__(self, tree):
        self.tree = tree
        self.drifts = []

    def Drift(self, doc, message):
        self.drifts.append("%s: %s" % (doc, message))

    def Path(self, doc, word):
        if word in ALLOWED_NAMES or IsHostPath(word):
            return
        if word.startswith("<prefix>/"):
            word = word[len("<prefix>/"):]
        if word.endswith("\\"):
            word = word[:-1] + "/"  # the game's "bmp\" is the data folder's bmp/
        for one in ExpandBraces(word):
            pattern = re.sub(r"<[^<>/]*>", "*", one)
            if self.tree.Exists(pattern):
                continue
            # A place or a file the program itself makes or looks for (velno.dat, sounds/sf2/).
            bare = one.rstrip("/")
            if "<" not in bare and "*" not in bare and bare in self.tree.all_source_text:
                continue
            self.Drift(doc, "no such path: %s" % one)

    def Identifier(self, doc, word):
        if word in ALLOWED_NAMES:
            return
        for part in word.split("::"):
            if part.endswith("_") and part.upper() == part:
                # A prefix of a family of names (VK_, SCENE_).
                if not any(w.startswith(part) for w in self.tree.words):
                    self.Drift(doc, "no name starts with %s" % part)
            elif part not in self.tree.words and part != "std":
                self.Drift(doc, "no such name in the sources: %s" % word)
                return

    def InFile(self, doc, name, path):
        """The name is said to be in this file (or in its header or source partner)."""
        last = name.split("::")[-1]
        if path.endswith("/") or not path.endswith((".cpp", ".h")):
            return
        candidates = [p for p in self.tree.sources if p == path or p.endswith("/" + path)]
        stem = path.rsplit(".", 1)[0]
        candidates += [p for p in self.tree.sources
                       if p.rsplit(".", 1)[0] in (stem,) and p.endswith((".cpp", ".h"))]
        if not candidates:
            return  # the path check says so
        for p in candidates:
            if re.search(r"(?<![A-Za-z0-9_])%s(?![A-Za-z0-9_])" % re.escape(last),
                         self.tree.source_text[p]):
                return
        self.Drift(doc, "%s is not in %s" % (name, path))

    def Word(self, doc, word, followed_by_call):
        word = word.strip(",;:.()[]'\"")
        if not word or word in ALLOWED_NAMES:
            return
        if word.startswith("-") and len(word) > 1 and not word[1:].isdigit():
            option = word.split("=")[0]
            known = re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option),
                              self.tree.all_source_text)
            if option not in ALLOWED_NAMES and not known:
                self.Drift(doc, "no source knows the option %s" % option)
            return
        if LooksLikePath(word):
            self.Path(doc, word)
        elif re.fullmatch(r"[a-z][a-z0-9]*(-[a-z0-9]+)+", word):
            if word not in self.tree.all_tracked_text:
                self.Drift(doc, "no tracked file names %s" % word)
        elif IsIdentifier(word, followed_by_call):
            self.Identifier(doc, word)

    def Span(self, doc, span, before, after):
        if span in ALLOWED_NAMES or span.startswith(('"', "#")):
            return
        words = span.split()
        if words[0] == "make" and len(words) > 1 and "=" not in words[1]:
            self.MakeTarget(doc, words[1])
        if LooksLikePath(span) and " " not in span:
            self.Path(doc, span)
            return
        # Options are ours when the span is an option or a command of ours; another tool's
        # (cmake --install, npx ... --project) are that tool's business.
        ours = words[0].startswith("-") or os.path.basename(words[0]).startswith("karuneo") or \
            words[0] == "make"
        # Drop quoted texts and placeholders before looking at the words.
        code = re.sub(r'"(?:[^"\\]|\\.)*"', '""', span)
        for m in re.finditer(r"[^\s(){}\[\],;=]+", code):
            word = m.group(0)
            if "<" in word and "/" not in word:
                continue
            if word.startswith("-") and not ours:
                continue
            if word.startswith(("->", ".")) and not word.startswith("./"):
                word = word.lstrip("->.")
            if words[0] == "ctest" and code[:m.start()].rstrip().endswith("-R"):
                self.TestPattern(doc, word)
                continue
            pieces = [word] if LooksLikePath(word.strip(",;:'\"")) else \
                re.split(r"->|(?<=[A-Za-z0-9_)])\.(?=[A-Za-z_])", word)
            for i, piece in enumerate(pieces):
                follow = code[m.end():m.end() + 1] == "(" and i == len(pieces) - 1
                self.Word(doc, piece, follow)

    def TestPattern(self, doc, pattern):
        """A ctest -R pattern: each of its words starts some name in the sources."""
        for word in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", pattern):
            if not any(w.startswith(word) for w in self.tree.words):
                self.Drift(doc, "no test name starts with %s" % word)

    def MakeTarget(self, doc, target):
        makefile = self.tree.source_text.get("Makefile", "")
        if not re.search(r"^%s:" % re.escape(target), makefile, re.M):
            self.Drift(doc, "the Makefile has no target %s" % target)

    def Block(self, doc, block):
        lines = block.split("\n")[1:-1]
        if lines and lines[0].startswith("Usage:"):
            return  # the help text: the options check compares it whole
        if block.lstrip().startswith("```cpp"):
            # Example code: the calls, qualified names and constants it uses must exist (a new
            # test's own name need not).
            code = re.sub(r'"(?:[^"\\]|\\.)*"', '""', "\n".join(lines))
            for comment in re.findall(r"//(.*)", code):
                for word in comment.split():
                    word = word.strip(",;:()")
                    if "/" in word and word.split("/")[0] in self.tree.top:
                        self.Path(doc, word)
            code = re.sub(r"//.*", "", code)
            for m in re.finditer(r"[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_][A-Za-z0-9_]*)*", code):
                word = m.group(0)
                call = code[m.end():m.end() + 1] == "("
                if call or "::" in word or re.fullmatch(r"[A-Z][A-Z0-9]*_[A-Z0-9_]+", word):
                    self.Identifier(doc, word)
            return
        ours = False
        for line in lines:
            line = line.split(" #")[0]
            words = line.split()
            # A command of ours (its continuation lines too): its options must be known.
            if words:
                program = words[0].strip('"$')
                if not line.startswith(" "):
                    ours = os.path.basename(program).startswith("karuneo")
                if ours:
                    for option in re.findall(r"(?<![\w-])--[a-z][a-z0-9_-]*", line):
                        self.Word(doc, option, False)
            if len(words) > 1 and words[0] == "make" and "=" not in words[1]:
                self.MakeTarget(doc, words[1])
            for word in words:
                word = word.strip(",;:'\"()")
                if "=" in word:
                    word = word.split("=", 1)[1].strip("'\"")
                bare = word[2:] if word.startswith("./") else word
                if "/" in bare and (bare.split("/")[0] in self.tree.top or
                                    IsBuildDir(bare.split("/")[0])):
                    self.Path(doc, word)

    def Document(self, doc):
        with open(os.path.join(self.tree.source, doc), encoding="utf-8") as f:
            text = f.read()
        spans, blocks = Spans(text)
        for span, before, after in spans:
            self.Span(doc, span, before, after)
        for block in blocks:
            self.Block(doc, block)
        # Where a name is said to be.
        pair = r"`([^`]+)`"
        for m in re.finditer(pair + r",\s+" + pair + r"(?:\s+(?:in\s+|\()`([^`]+)`)?", text):
            # "`file`, `Name` in `other`" places the name in the other file.
            if not (m.group(3) and LooksLikePath(m.group(3))):
                self.Placed(doc, m.group(2), m.group(1))
        for m in re.finditer(pair + r"\s+(?:\(|in\s+)" + pair, text):
            self.Placed(doc, m.group(1), m.group(2))

    def Coverage(self):
        """The lists that must be whole: HACKING names every platform and host header, every
        folder of tests; HACKING and the README name every fuzz target."""
        def SpansOf(doc, section=None):
            with open(os.path.join(self.tree.source, doc), encoding="utf-8") as f:
                text = f.read()
            if section:
                start = text.find("\n## %s\n" % section)
                end = text.find("\n## ", start + 1)
                text = text[start:end if end > 0 else None] if start >= 0 else ""
            return {span for span, _, _ in Spans(text)[0]}

        for folder, section in (("platform", "The platform seam"), ("platform/host", "The hosts")):
            spans = SpansOf("docs/HACKING.md", section)
            for f in self.tree.files:
                if os.path.dirname(f) == folder and f.endswith(".h") and \
                        not {os.path.basename(f), f} & spans:
                    self.Drift("docs/HACKING.md", "its section %s lacks %s" % (section, f))
        # Every file of the hosts' folders is named in "The hosts" (its tree and tables).
        with open(os.path.join(self.tree.source, "docs/HACKING.md"), encoding="utf-8") as f:
            hacking = f.read()
        start = hacking.find("\n## The hosts\n")
        hosts = hacking[start:hacking.find("\n## ", start + 1)] if start >= 0 else ""
        for f in self.tree.files:
            if f.startswith(("platform/host/", "platform/sdl/host/")) and \
                    not f.endswith("CMakeLists.txt") and "/fluidsynth/" not in f:
                stem = os.path.splitext(os.path.basename(f))[0]
                if not re.search(r"(?<![\w])%s(?![\w])" % re.escape(stem), hosts):
                    self.Drift("docs/HACKING.md", "its section The hosts lacks %s" % f)
        tiers = SpansOf("docs/HACKING.md", "Tests")
        for f in self.tree.files:
            m = re.fullmatch(r"tests/([^/]+)/CMakeLists.txt", f)
            if not m or not re.search(r"\b(karuneo_test|add_test)\(", self.tree.source_text[f]):
                continue
            folder = m.group(1)
            names = {folder, "tests/" + folder, "tests/" + folder + "/"}
            if not (names & tiers or any(t.startswith("tests/%s/" % folder) for t in tiers)):
                self.Drift("docs/HACKING.md", "the test tiers lack tests/%s" % folder)
        targets = set()
        for f in self.tree.files:
            if f.startswith("fuzz/") and f.endswith(".cmake"):
                targets.update(re.findall(r"karuneo_fuzz\(\s*([A-Za-z0-9_]+)",
                                          self.tree.source_text[f]))
        for doc in ("README.md", "docs/HACKING.md"):
            spans = SpansOf(doc, "Fuzzing")
            for target in sorted(targets - spans):
                self.Drift(doc, "the fuzz targets lack %s" % target)

    def Layout(self):
        """The README's layout names every top folder, and every folder of platform/,
        platform/host/ and dist/."""
        with open(os.path.join(self.tree.source, "README.md"), encoding="utf-8") as f:
            text = f.read()
        start = text.find("\n## Layout\n")
        block = re.search(r"^```\n(.*?)^```", text[start:], re.S | re.M) if start >= 0 else None
        if not block:
            self.Drift("README.md", "its section Layout has no tree of the folders")
            return
        named = set(re.findall(r"(?<![\w.-])([a-z][a-z0-9_-]*)/", block.group(1)))
        folders = {d for d in self.tree.dirs if "/" not in d and not d.startswith(".")}
        for parent in ("platform", "platform/host", "dist"):
            folders |= {d for d in self.tree.dirs if os.path.dirname(d) == parent}
        for d in sorted(folders):
            if os.path.basename(d) not in named:
                self.Drift("README.md", "its layout lacks %s/" % d)

    def Figures(self):
        """HACKING's figures of the tree: an option's "(default N)", said beside the option, is a
        value the option's code holds; "`make` runs up to N jobs" is the Makefile's cap."""
        doc = "docs/HACKING.md"
        with open(os.path.join(self.tree.source, doc), encoding="utf-8") as f:
            text = f.read()
        for m in re.finditer(r"`(--[a-z][a-z-]*)[^`]*`:[^\n]*?\(default ([0-9][0-9,]*)", text):
            option, value = m.group(1), m.group(2).replace(",", "")
            homes = [f for f in self.tree.sources if option in self.tree.source_text[f]
                     and f.endswith((".cpp", ".h")) and not f.startswith("tests/")]
            # The value in the option's code, or in a header that code includes by name.
            texts = [self.tree.source_text[f] for f in homes]
            for f in homes:
                for header in re.findall(r'#include "([^"]+)"', self.tree.source_text[f]):
                    texts.append(self.tree.source_text.get(header, ""))
                    texts.append(self.tree.source_text.get(os.path.splitext(f)[0] + ".h", ""))
            if not any(re.search(r"(?<![\w.])%s(?![\w.])" % re.escape(value), t) for t in texts):
                self.Drift(doc, "%s's default is not %s in its code" % (option, value))
        jobs = re.search(r"`make` runs up to (\d+) jobs", text)
        cap = re.search(r"\[ \$\$n -gt (\d+) \] && n=(\d+)", self.tree.source_text.get("Makefile", ""))
        if jobs and not (cap and cap.group(1) == cap.group(2) == jobs.group(1)):
            self.Drift(doc, "`make` runs up to %s jobs, the Makefile says otherwise" % jobs.group(1))

    def Pauses(self):
        """HACKING's fixed pauses of the X-server tests are the scripts' own: a key held for as
        long as it says, polls as often as it says, and every other pause named with its script
        and figures."""
        doc = "docs/HACKING.md"
        with open(os.path.join(self.tree.source, doc), encoding="utf-8") as f:
            text = f.read()
        paragraph = next((p for p in text.split("\n\n") if "The fixed pauses are" in p), "")
        paragraph = " ".join(paragraph.split())
        hold = re.search(r"([0-9.]+) to ([0-9.]+) s a key is held", paragraph)
        poll = re.search(r"looking again every ([0-9.]+) to ([0-9.]+) s", paragraph)
        if not (paragraph and hold and poll):
            self.Drift(doc, "says no longer how long the X-server tests pause, hold keys and poll")
            return
        # The text after each script's name, up to the next name: the figures said for it.
        said = {}
        for m in re.finditer(r"`([^`]+\.sh)`([^`]*)", paragraph):
            said[m.group(1)] = {float(n) for n in re.findall(r"\b(\d+(?:\.\d+)?) s\b", m.group(2))}
        for f in self.tree.sources:
            # The X-server tests and the helpers they source.
            if f != "tests/lib.sh" and not (re.fullmatch(r"tests/(sdl|replay)/[^/]+\.sh", f) and
                                            "xvfb_lib.sh" in self.tree.source_text[f]):
                continue
            fixed = set()
            for kind, seconds in ScriptPauses(self.tree.source_text[f]):
                low, high = (hold if kind == "hold" else poll).groups() if kind != "fixed" else (0, 0)
                if kind != "fixed" and not float(low) <= seconds <= float(high):
                    self.Drift(doc, "%s: a %s of %g s, not %s to %s s" % (
                        f, "key held" if kind == "hold" else "poll", seconds, low, high))
                elif kind == "fixed":
                    fixed.add(seconds)
            figures = said.get(f, said.get(os.path.basename(f)))
            if fixed and figures is None:
                self.Drift(doc, "the fixed pauses lack %s (%s s)" % (
                    f, ", ".join("%g" % n for n in sorted(fixed))))
            elif figures is not None and figures != fixed:
                self.Drift(doc, "the fixed pauses of %s are %s s, not %s s" % (
                    f, ", ".join("%g" % n for n in sorted(fixed)) or "none",
                    ", ".join("%g" % n for n in sorted(figures))))

    def Placed(self, doc, name, path):
        name = " ".join(name.split())
        name = re.sub(r"\(.*$", "", name)
        if LooksLikePath(path) and " " not in path and IsIdentifier(name, True) and \
                not LooksLikePath(name) and name not in ALLOWED_NAMES:
            self.InFile(doc, name, path)


def ScriptPauses(text):
    """(kind, seconds) for every `sleep N` of a shell script: "poll" inside a loop, "hold" between
    an xdotool keydown and keyup on one line, else "fixed"."""
    pauses = []
    depth = 0
    for line in text.split("\n"):
        code = re.sub(r"'[^']*'|\"(?:[^\"\\]|\\.)*\"", "''", line)
        code = re.sub(r"(^|\s)#.*$", "", code)
        opens = len(re.findall(r"(?:^|[;&|])\s*(?:while|for|until)\s", code))
        for m in re.finditer(r"\bsleep\s+([0-9]+(?:\.[0-9]+)?)\b", code):
            if depth > 0 or opens > 0:
                kind = "poll"
            elif re.search(r"xdotool\b.*\bkeydown\b.*\bsleep\b.*\bkeyup\b", code):
                kind = "hold"
            else:
                kind = "fixed"
            pauses.append((kind, float(m.group(1))))
        depth = max(0, depth + opens - len(re.findall(r"(?:^|[;\s])done\b", code)))
    return pauses


def CheckOpenings(tree):
    """Every source file opens with a comment (after a #! line)."""
    drifts = []
    for f in tree.sources:
        lines = [l for l in tree.source_text[f].split("\n") if l.strip()]
        if lines and lines[0].startswith("#!"):
            lines = lines[1:]
        first = lines[0].strip() if lines else ""
        if f.endswith((".cpp", ".h", ".c", ".js", ".mjs")):
            ok = first.startswith(("//", "/*"))
        else:
            ok = first.startswith("#") and not re.match(r"#\s*(include|pragma|if|define)\b", first)
        if not ok or len(first.lstrip("/#* ")) < 10:
            drifts.append("%s: does not open with a comment saying what it holds" % f)
    return drifts


def CheckOptions(tree, program):
    """Every option of the program's --help is in the README (whose copy of the help must be the
    program's own) and in the manual page."""
    drifts = []
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True,
                               text=True).stdout
    options = sorted(set(re.findall(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*)", help_text)))
    readme = open(os.path.join(tree.source, "README.md"), encoding="utf-8").read()
    manual = open(os.path.join(tree.source, "dist/linux/karuneo.6.in"), encoding="utf-8").read()
    for option in options:
        if option not in readme:
            drifts.append("README.md: lacks the option %s" % option)
        if option.replace("-", "\\-") not in manual:
            drifts.append("dist/linux/karuneo.6.in: lacks the option %s" % option)
    copies = [b for b in re.findall(r"^```\n(Usage: karuneo .*?)^```", readme, re.S | re.M)]
    if not copies:
        drifts.append("README.md: has no copy of `karuneo --help`")
    for copy in copies:
        if copy.rstrip("\n") != help_text.rstrip("\n"):
            drifts.append("README.md: its copy of `karuneo --help` differs from the program's")
    return drifts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build")
    parser.add_argument("--help-of", dest="program")
    parser.add_argument("--only", choices=["names", "openings", "options"])
    args = parser.parse_args()
    tree = Tree(os.path.abspath(args.source), args.build and os.path.abspath(args.build))
    drifts = []
    try:
        if args.only in (None, "names"):
            checker = Checker(tree)
            for doc in DOCS:
                checker.Document(doc)
            checker.Coverage()
            checker.Layout()
            checker.Pauses()
            checker.Figures()
            drifts += checker.drifts
        if args.only in (None, "openings"):
            drifts += CheckOpenings(tree)
        if args.only in (None, "options") and args.program:
            drifts += CheckOptions(tree, args.program)
    finally:
        if tree.install:
            subprocess.run(["rm", "-rf", tree.install])
    for d in sorted(set(drifts)):
        print(d, file=sys.stderr)
    return 1 if drifts else 0


if __name__ == "__main__":
    sys.exit(main())
