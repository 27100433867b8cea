# Sourced by the benchmark scripts.
# measure CMD...: runs a whole command 5 times and prints
# "median_seconds median_peak_kb": elapsed time to the microsecond (bash's
# EPOCHREALTIME around the run; /usr/bin/time's own %e counts only in
# hundredths, too coarse for runs of a few hundredths) and peak memory by
# /usr/bin/time. Set MEASURE_CLEANUP to a command run after each run.
measure() {
    local times=() peaks=() peak_file
    peak_file=$(mktemp)
    for _ in 1 2 3 4 5; do
        local start end
        start=$EPOCHREALTIME
        # A command may end with a non-zero status (grep -c of a word that
        # is not there); the time is still wanted. Nothing else runs between
        # the two clock readings: no pipe, no subshell.
        /usr/bin/time -o "$peak_file" -f "%M" "$@" >/dev/null 2>&1 || true
        end=$EPOCHREALTIME
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
        peaks+=("$(tail -1 "$peak_file")")
        if [ -n "${MEASURE_CLEANUP:-}" ]; then eval "$MEASURE_CLEANUP"; fi
    done
    rm -f "$peak_file"
    local t p
    t=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 3p)
    p=$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n 3p)
    echo "$t $p"
}
