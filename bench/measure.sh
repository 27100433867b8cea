# Sourced by the benchmark scripts.
# measure CMD...: runs a whole command 5 times and prints
# "median_seconds median_peak_kb" (elapsed time and peak memory by
# /usr/bin/time). Set MEASURE_CLEANUP to a command run after each run.
measure() {
    local times=() peaks=()
    for _ in 1 2 3 4 5; do
        local out
        # A command may end with a non-zero status (grep -c of a word that
        # is not there); the time is still wanted.
        out=$( { /usr/bin/time -f "%e %M" "$@" >/dev/null || true; } 2>&1 | tail -1)
        times+=("${out% *}")
        peaks+=("${out#* }")
        if [ -n "${MEASURE_CLEANUP:-}" ]; then eval "$MEASURE_CLEANUP"; fi
    done
    local t p
    t=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 3p)
    p=$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n 3p)
    echo "$t $p"
}
