#!/usr/bin/env bash
# The one test command: installs what is missing, then builds and runs every test.
#   1. unit and integration tests under AddressSanitizer + UndefinedBehaviorSanitizer (asan)
#   2. every libFuzzer target for about 20 seconds (fuzz, clang)
#   3. the whole suite against the release build: the unit tests and the end-to-end tests
#      (label e2e): the optimised build is the one players run
#   4. the DEB packages of the release build (zanbit, zanbit-server): their file lists against
#      tests/package/, and lintian without errors or hardening tags
#   5. the music and threading tests under ThreadSanitizer (label music), if there are any
#   6. the format of every tracked C++ source against .clang-format
# Prints a summary at the end; the exit status is non-zero if anything failed.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc 2>/dev/null || echo 2)"
# No test may reach a real sound card or display by accident.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fuzz_seconds="${ZANBIT_FUZZ_SECONDS:-20}"
started="$(date +%s)"
summary=()
failed=0

# run NAME COMMAND...: runs one step, timing it and noting the outcome.
run() {
    local name="$1"
    shift
    local t0
    t0="$(date +%s)"
    echo
    echo "=== $name"
    if "$@"; then
        summary+=("ok      $name ($(($(date +%s) - t0)) s)")
        return 0
    fi
    summary+=("FAILED  $name ($(($(date +%s) - t0)) s)")
    failed=1
    return 1
}

# tests_with_label DIR LABEL: how many tests of a built tree carry the label.
tests_with_label() {
    ctest --test-dir "$1" -N -L "$2" 2>/dev/null | sed -n 's/^Total Tests: *\([0-9]*\).*/\1/p'
}

# configure_and_build PRESET [cmake --build options]: keeps going past a failing target, so
# that everything that can be built is, and its tests still run (the step still fails).
configure_and_build() {
    local preset="$1"
    shift
    cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs" "$@" -- -k 0
}

configured() { [ -f "$root/build/$1/CTestTestfile.cmake" ]; }

# fuzz_one FUZZER: one target for fuzz_seconds on its seeds; its log and any input that broke
# it go to the artifacts folder, and a short status file says how it went.
fuzz_one() {
    local fuzzer="$1" artifacts="$2"
    local name corpus seeds
    name="$(basename "$fuzzer")"
    corpus="$(mktemp -d)"
    # The committed seeds, and those the fuzz build makes from the tests' own builders.
    for seeds in "$root/tests/fuzz/seeds/$name" "$root/build/fuzz/fuzz-seeds/$name"; do
        [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    done
    if "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$corpus" \
        >"$artifacts/$name.log" 2>&1; then
        echo ok >"$artifacts/$name.status"
    else
        echo failed >"$artifacts/$name.status"
    fi
    rm -rf "$corpus"
}

# Every target gets its full time; as many run at once as there are cores (each is one
# process on one core), and their reports follow in the targets' order.
run_fuzzers() {
    local dir="$root/build/fuzz/fuzz"
    local artifacts="$root/build/fuzz/artifacts"
    mkdir -p "$artifacts"
    local found=0 bad=0 running=0 fuzzer name
    local names=()
    for fuzzer in "$dir"/fuzz_*; do
        [ -x "$fuzzer" ] || continue
        found=1
        name="$(basename "$fuzzer")"
        names+=("$name")
        rm -f "$artifacts/$name.status"
        if [ "$running" -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
        fuzz_one "$fuzzer" "$artifacts" &
        running=$((running + 1))
    done
    wait
    if [ "$found" -eq 0 ]; then
        echo "no fuzz targets were built"
        return 1
    fi
    for name in "${names[@]}"; do
        echo "--- $name for $fuzz_seconds s"
        if [ "$(cat "$artifacts/$name.status" 2>/dev/null)" = ok ]; then
            grep -E "^stat::number_of_executed_units|^Done" "$artifacts/$name.log" || true
        else
            echo "$name failed; its log and the input that broke it are in $artifacts:"
            tail -n 40 "$artifacts/$name.log"
            bad=1
        fi
    done
    return "$bad"
}

# The packages as CPack makes them from the release build, each holding exactly the files it
# should: zanbit (the game, tests/package/files.txt) and zanbit-server (the lobby,
# tests/package/server-files.txt).
check_package() {
    local dir="$root/build/release"
    rm -f "$dir"/zanbit_*.deb "$dir"/zanbit-server_*.deb
    (cd "$dir" && cpack -G DEB >/dev/null) || return 1
    check_one_package zanbit files.txt && check_one_package zanbit-server server-files.txt
}

# check_one_package NAME LIST: one package's files against its list, then lintian.
check_one_package() {
    local dir="$root/build/release" name="$1" list="$2"
    local debs=("$dir"/"$name"_*.deb)
    [ -f "${debs[0]}" ] || { echo "no package $name was made"; return 1; }
    echo "--- ${debs[0]##*/}"
    dpkg-deb -c "${debs[0]}" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort \
        >"$dir/$name-files.txt"
    if ! diff -u "$root/tests/package/$list" "$dir/$name-files.txt"; then
        echo "the package's files differ from tests/package/$list (above)"
        return 1
    fi
    echo "$(wc -l <"$dir/$name-files.txt") files as listed"
    # Every tag shown, down to the notes and the pedantic ones; an error fails the package,
    # and so does a hardening tag (a note, seen only with -I): the game and the lobby decode
    # packets from the network, and the release build is made with Debian's hardening flags.
    local said status
    said="$(lintian --fail-on error --pedantic -I -E "${debs[0]}" 2>&1)"
    status=$?
    [ -z "$said" ] || echo "$said"
    [ "$status" -eq 0 ] || return 1
    if grep -q ': hardening-' <<<"$said"; then
        echo "$name is not hardened as Debian's own packages are (lintian's hardening tags above)"
        return 1
    fi
    echo "lintian: no error, no hardening tag"
}

# Every tracked C++ source but the layer check's fixtures, which are misformatted on purpose.
check_format() {
    git -C "$root" ls-files -z '*.cpp' '*.h' ':!tests/host/fixtures/' |
        xargs -0 clang-format --dry-run --Werror
}

run_labelled() {
    local dir="$1" label="$2"
    local count
    count="$(tests_with_label "$dir" "$label")"
    if [ -z "$count" ] || [ "$count" -eq 0 ]; then
        echo "no tests labelled $label yet"
        return 0
    fi
    ctest --test-dir "$dir" -L "$label" --output-on-failure --timeout 900 -j "$jobs"
}

if ! run "install missing packages (build, test)" bash "$root/scripts/setup.sh" build test; then
    echo "cannot go on without the packages" >&2
    exit 1
fi

run "asan: configure and build" configure_and_build asan
if configured asan; then
    run "asan: tests (all but e2e)" \
        ctest --test-dir build/asan -LE e2e --output-on-failure --timeout 900 -j "$jobs"
fi

run "fuzz: configure and build" configure_and_build fuzz --target zanbit_fuzzers
if configured fuzz; then
    run "fuzz: run each target" run_fuzzers
fi

run "release: configure and build" configure_and_build release
if configured release; then
    run "release: tests (all but e2e)" \
        ctest --test-dir build/release -LE e2e --output-on-failure --timeout 900 -j "$jobs"
    run "release: e2e tests" run_labelled build/release e2e
    run "release: DEB packages and their files" check_package
fi

# Only the music tests run under ThreadSanitizer, and they are all in music_tests
# (tests/audio): building just that target spares a build of everything else.
run "tsan: configure and build" configure_and_build tsan --target music_tests
if configured tsan; then
    run "tsan: music tests" run_labelled build/tsan music
fi

run "format: clang-format --dry-run --Werror" check_format

echo
echo "=== summary ($(($(date +%s) - started)) s in all)"
for line in "${summary[@]}"; do
    echo "  $line"
done
if [ "$failed" -ne 0 ]; then
    echo "SOME STEPS FAILED"
    exit 1
fi
echo "all passed"
