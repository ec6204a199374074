"""The table of bench/img360/load_table.sh: python3 load_table.py BIN DIR."""
import os
import statistics
import subprocess
import sys
import time

bin_dir, work = sys.argv[1], sys.argv[2]
rounds = int(os.environ.get("ROUNDS", "7"))
usable = sorted(os.sched_getaffinity(0))
counts = [int(n) for n in os.environ.get("CPUS", "").split()] or sorted(
    {n for n in (1, 2, 4, 8) if n < len(usable)} | {len(usable)})
counts = [n for n in counts if 1 <= n <= len(usable)]
k360 = os.path.join(bin_dir, "k360")
plain = os.path.join(bin_dir, "bench_plain_decode")
spin800 = os.path.join(work, "spin800.360")
camera = os.path.join(work, "camera.360")
frames = 36

# name, command, its reference file, the one-core target, the targets on 2
# cores and on 8 or more (wall against the plain decode's).
loads = [
    ("800 x 762 natural", [k360, "verify", spin800], spin800, 1.15, 0.60, 0.25),
    ("3200 x 3048 natural", [k360, "verify", camera], camera, 1.40, 0.75, 0.30),
    ("3200 x 3048 fitted 1920 x 1080", [k360, "verify", "--fit", "1920x1080", camera], camera, 0.90, 0.50, 0.15),
    ("3200 x 3048 fitted 640 x 480", [k360, "verify", "--fit", "640x480", camera], camera, 0.65, 0.35, 0.10),
]


def run(command, cpus):
    """Wall and CPU seconds (user + system) and peak resident KiB of one run,
    to the microsecond: the kernel's own account of the child, as
    /usr/bin/time reads it but without its rounding to 10 ms, which is a
    tenth of a small load's time."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def loadavg():
    return " ".join(open("/proc/loadavg").read().split()[:3])


# Every run once per round, in the same order, so that a busy spell of the
# machine falls on all of them alike.
runs = {}
plan = [(("plain", f), [plain, f], usable[:1]) for f in (spin800, camera)]
plan += [(("one", name), command, usable[:1]) for name, command, *_ in loads]
# What every load's figure holds besides loading: the start of the process.
plan += [(("start",), [k360, "--help"], usable[:1])]
plan += [(("cpus", name, n), command, usable[:n]) for name, command, *_ in loads for n in counts]
before = loadavg()
for command in {tuple(c) for _, c, _ in plan}:
    run(list(command), usable)  # warm: the files in the page cache, the programs loaded
for _ in range(rounds):
    for key, command, cpus in plan:
        runs.setdefault(key, []).append(run(command, cpus))
after = loadavg()


def median(key, field):
    return statistics.median(r[field] for r in runs[key])


thp = open("/sys/kernel/mm/transparent_hugepage/enabled").read().strip()
print(f"{len(usable)} CPUs usable, {os.cpu_count()} on the machine; transparent huge pages: {thp}")
print(f"load average (1, 5, 15 min) before: {before}; after: {after}; medians of {rounds} rounds")
for f in (spin800, camera):
    print(f"plain decode of {os.path.basename(f)} ({frames} frames): {median(('plain', f), 1):.3f} s CPU on one core, "
          f"{median(('plain', f), 0):.3f} s wall")
print(f"start of k360 alone (k360 --help): {median(('start',), 0):.3f} s wall, {median(('start',), 1):.3f} s CPU "
      f"on one core, in every load's figure")
print()
print("| load | one core: CPU | target | " + " | ".join(f"{n} CPUs: wall" for n in counts) + " | peak |")
print("|---|---|---|" + "---|" * len(counts) + "---|")
for name, command, reference, one_target, two_target, eight_target in loads:
    one = median(("one", name), 1) / median(("plain", reference), 1)
    cells = []
    for n in counts:
        wall = median(("cpus", name, n), 0) / median(("plain", reference), 0)
        # (1.3 / cores) x the one-core figure + 10 ms, and the fixed bounds.
        target = 1.3 / n * one + 0.010 / median(("plain", reference), 0)
        if n == 2:
            target = min(target, two_target)
        if n >= 8:
            target = min(target, eight_target)
        cells.append(f"{wall:.3f}x (<= {target:.3f}x)")
    peak = max(r[2] for r in runs[("cpus", name, counts[-1])]) / 1024
    print(f"| {name} | {one:.3f}x | {one_target:.2f}x | " + " | ".join(cells) + f" | {peak:.0f} MiB |")
print()
held = 54 + (3200 * 3 + 3) // 4 * 4 * 3048
print(f"natural camera load: frames held {frames * held / 2**20:.0f} MiB; the peak adds the decodes under way "
      f"and the program")
