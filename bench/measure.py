#!/usr/bin/env python3
"""Times the benchmark's commands, alternating them, and prints the one table.

Called by bench/run with the inputs made and the programs built; Wine's
environment (prefix, display, a running wineserver) is inherited."""
import argparse
import os
import statistics
import subprocess
import time


# Where the timed commands write, set by main: a folder on a memory file
# system, emptied after each command so that a run of 1 GB of outputs never
# piles up there.
outputs = None


def empty_outputs():
    for name in os.listdir(outputs):
        os.remove(os.path.join(outputs, name))


def run_once(command):
    """Runs `command` with its output discarded; returns its seconds."""
    start = time.perf_counter()
    status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - start
    empty_outputs()
    if status != 0:
        raise SystemExit(f"bench: {' '.join(command)} failed with status {status}")
    return seconds


def peak_megabytes(command, report):
    """Peak resident memory of `command`, in MB. GNU time reports it: the
    kernel's figure for a child forked from this process would include the
    pages of Python itself, which the child holds until its exec."""
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    with open(report) as lines:
        return int(lines.read().split()[-1]) / 1024


def printed_seconds(command):
    """Runs a pass_timer `command`; returns the seconds it prints."""
    printed = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True)
    empty_outputs()
    return float(printed.stdout.split()[-1])


def medians(commands, runs):
    """Median seconds of each named command over `runs` rounds, one of each per
    round in turn, after one untimed round that warms caches and Wine. A
    command is timed from outside (run_once), or by what it prints when it is
    given as ("printed", command). A figure and its reference are timed in
    the same rounds: on a shared machine the speed drifts from minute to
    minute, and a ratio of two figures timed apart measured that drift."""
    times = {name: [] for name in commands}
    for round_number in range(runs + 1):
        for name, command in commands.items():
            if command[0] == "printed":
                seconds = printed_seconds(command[1])
            else:
                seconds = run_once(command)
            if round_number > 0:
                times[name].append(seconds)
    return {name: statistics.median(values) for name, values in times.items()}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# The targets, each a ratio to the reference of its rows, and where it comes
# from: printed under the table.
TARGETS = {
    "floor encrypt": (1.0, "x the floor: a program that makes the job's reads and writes (the source twice, the "
                           "container once) through the engine's own reader and writer, and codes nothing; the count "
                           "read by the kernel and the vector encode make up for the coding"),
    "floor decrypt": (1.2, "x the floor, the same for a container: the decode's lookups cost more than the "
                           "encode's, and the count saves one read of the container"),
    "quiet encrypt": (1.0, "x basenc --base16: with no display, a pass does a base16 encoder's work with a "
                           "table lookup per character, and takes its advances a block at a time"),
    "quiet decrypt": (0.5, "x basenc -d --base16: with no display, a pass finds the body's tokens "
                           "32 bytes at a time"),
    "encrypt pass": (0.65, "x basenc --base16, for the pass less the display calls alone: the calls, one per "
                           "character, each storing progressTotal and currentChar first for a display that reads "
                           "them, take 0.74 to 0.89 x on their own, which no pass can do without; 0.65 x is what "
                           "the pass's own work may add"),
    "decrypt pass": (0.7, "x basenc -d --base16: the quiet pass's bound with room for the display calls, "
                          "one per character"),
    "Windows": (2.0, "x native: the same code built for 32-bit Windows, under Wine, start-up subtracted"),
    "window": (1.1, "x the pass in the same program without the bar, on 1 GB: on 100 MB, which a quiet pass "
                    "reads in a tenth of a second, the fixed cost of painting the start and the end under Xvfb, "
                    "a few tens of ms, outweighs what the bar adds"),
    "memory": (1.05, "x the main text's peak, and below 8 MB: a pass holds a block of each stream whatever "
                     "the size, and a peak moves by 0.2 MB from run to run"),
}


def main():
    global outputs
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True, help="the main inputs, on a memory file system")
    parser.add_argument("--big-data", required=True, help="the 1 GB text and its container")
    parser.add_argument("--outputs", required=True, help="an empty folder on a memory file system")
    parser.add_argument("--size", type=int, required=True, help="MB of the main text")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--pass-timer", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--codec-timer", required=True)
    parser.add_argument("--cli-exe", required=True)
    parser.add_argument("--pass-timer-exe", required=True)
    parser.add_argument("--window-pass-timer-exe", required=True)
    args = parser.parse_args()
    outputs = args.outputs

    d = lambda name: os.path.join(args.data, name)
    text, hexed, container = d("text.txt"), d("text.hex"), d("text.qL2")
    empty, empty_container = d("empty.txt"), d("empty.qL2")
    out = os.path.join(outputs, "out")
    cli, exe = args.cli, args.cli_exe
    w = windows_path

    # The form of the inner loops each build runs here, as its pass_timer says.
    native_form = subprocess.run([args.pass_timer, "form"], capture_output=True, text=True,
                                 check=True).stdout.strip()
    wine_form = subprocess.run(["wine", args.pass_timer_exe, "form"], capture_output=True, text=True,
                               check=True).stdout.strip()

    basenc = ["sh", "-c", f'basenc --base16 -w0 "$1" > "$2"', "basenc", text, out + ".hex"]
    basenc_d = ["sh", "-c", f'basenc -d --base16 "$1" > "$2"', "basenc", hexed, out + ".unhex"]
    # The jobs' rows move by a few hundredths from run to run, as much as
    # the floor rows' margins: more rounds for them too, and each job timed
    # right before its floor, after the same kind of command.
    more_runs = max(args.runs, 11)
    native = medians({
        "cat text": ["sh", "-c", f'cat "$1" > "$2"', "cat", text, out + ".cat1"],
        "basenc": basenc,
        "cat hex": ["sh", "-c", f'cat "$1" > "$2"', "cat", hexed, out + ".cat2"],
        "basenc -d": basenc_d,
        "encrypt": [cli, "encrypt", "--quiet", text, out + ".qL2"],
        "floor encrypt": [args.floor, text, out + ".floor.qL2", str(os.path.getsize(container))],
        "decrypt": [cli, "decrypt", "--quiet", container, out + ".txt"],
        "floor decrypt": [args.floor, container, out + ".floor.txt", str(os.path.getsize(text))],
    }, more_runs)
    # The passes and Wine's jobs vary more from run to run than native jobs
    # do, and Wine's start-up is subtracted: as many rounds for them.
    wine = medians({
        "native encrypt": [cli, "encrypt", "--quiet", text, out + ".qL2"],
        "native decrypt": [cli, "decrypt", "--quiet", container, out + ".txt"],
        "start encrypt": ["wine", exe, "encrypt", "--quiet", w(empty), w(out + ".empty.qL2")],
        "encrypt": ["wine", exe, "encrypt", "--quiet", w(text), w(out + ".win.qL2")],
        "start decrypt": ["wine", exe, "decrypt", "--quiet", w(empty_container), w(out + ".empty.txt")],
        "decrypt": ["wine", exe, "decrypt", "--quiet", w(container), w(out + ".win.txt")],
    }, more_runs)
    timer, timer_exe = args.pass_timer, args.pass_timer_exe
    characters = os.path.getsize(text)
    passes = medians({
        "basenc": basenc,
        "native advances": ("printed", [timer, "advances", str(characters)]),
        "native encrypt": ("printed", [timer, "encrypt", text, out + ".pass.qL2"]),
        "Wine encrypt": ("printed", ["wine", timer_exe, "encrypt", w(text), w(out + ".winpass.qL2")]),
        "basenc -d": basenc_d,
        "native decrypt": ("printed", [timer, "decrypt", container, out + ".pass.txt"]),
        "Wine decrypt": ("printed", ["wine", timer_exe, "decrypt", w(container), w(out + ".winpass.txt")]),
    }, more_runs)
    # The window's progress display on a real bar, against the same passes
    # in the same program with a display that only keeps the share read,
    # both under Wine: on the main text, and on the 1 GB text, where the
    # fixed cost of painting the bar's ends no longer outweighs what the bar
    # adds to the pass.
    window = args.window_pass_timer_exe
    big, big_container = os.path.join(args.big_data, "big.txt"), os.path.join(args.big_data, "big.qL2")
    window_passes = {}
    for label, source, container_of in (("main", text, container), ("big", big, big_container)):
        timed = medians({
            "window encrypt": ("printed", ["wine", window, "encrypt", w(source), w(out + ".window.qL2")]),
            "program encrypt": ("printed", ["wine", window, "--without-bar", "encrypt", w(source),
                                            w(out + ".program.qL2")]),
            "window decrypt": ("printed", ["wine", window, "decrypt", w(container_of), w(out + ".window.txt")]),
            "program decrypt": ("printed", ["wine", window, "--without-bar", "decrypt", w(container_of),
                                            w(out + ".program.txt")]),
        }, more_runs if label == "main" else args.runs)
        window_passes.update({f"{label} {name}": seconds for name, seconds in timed.items()})
    wine_encrypt = wine["encrypt"] - wine["start encrypt"]
    wine_decrypt = wine["decrypt"] - wine["start decrypt"]
    if wine_encrypt <= 0 or wine_decrypt <= 0:
        raise SystemExit(f"bench: Wine's start-up ({wine['start encrypt']:.3f} s, {wine['start decrypt']:.3f} s) "
                         f"took longer than a whole job ({wine['encrypt']:.3f} s, {wine['decrypt']:.3f} s): "
                         "the start-up varies too much for the Windows rows to mean anything")

    # Peak memory: the main text and a text of 1 GB, each way. The same job
    # peaks a tenth of a megabyte higher or lower from run to run (the pages
    # of the program and its libraries that it happens to touch), so each
    # figure is a median too.
    peaks = {}
    for label, source, container_of in ((f"{args.size} MB", text, container), ("1 GB", big, big_container)):
        encrypt_peaks, decrypt_peaks = [], []
        for _ in range(args.runs):
            encrypt_peaks.append(peak_megabytes([cli, "encrypt", "--quiet", source, container_of], out + ".time"))
            decrypt_peaks.append(peak_megabytes([cli, "decrypt", "--quiet", container_of, out + ".peak"], out + ".time"))
            empty_outputs()
        peaks[label] = max(statistics.median(encrypt_peaks), statistics.median(decrypt_peaks))
    small_peak, big_peak = peaks[f"{args.size} MB"], peaks["1 GB"]

    mb = f"{args.size} MB"
    # Each row: figure, value, reference, its value, target, and the form of
    # the inner loops that ran. A display that takes every position runs the
    # plain form; quiet jobs and the window's display run the build's.
    every = "plain"
    rows = [
        ("quiet encrypt, whole job (s)", native["encrypt"], "the floor", native["floor encrypt"], "floor encrypt",
         native_form),
        ("quiet decrypt, whole job (s)", native["decrypt"], "the floor", native["floor decrypt"], "floor decrypt",
         native_form),
        ("quiet encrypt, whole job (s)", native["encrypt"], "basenc --base16", native["basenc"], "quiet encrypt",
         native_form),
        ("quiet decrypt, whole job (s)", native["decrypt"], "basenc -d --base16", native["basenc -d"],
         "quiet decrypt", native_form),
        # The engine's pass alone (no start-up, no safe output), to a display
        # that takes every position, the engine's form for one that asks.
        ("encrypt pass, every position (s)", passes["native encrypt"], "basenc --base16", passes["basenc"], None,
         every),
        ("  less the display calls alone (s)", passes["native encrypt"] - passes["native advances"],
         "basenc --base16", passes["basenc"], "encrypt pass", every),
        ("decrypt pass, every position (s)", passes["native decrypt"], "basenc -d --base16", passes["basenc -d"],
         "decrypt pass", every),
        # The display call that every advance makes, alone, to a display that
        # does nothing: a pass with every position can be no faster. Each
        # character of the text is one advance when encrypting and one token
        # when decrypting.
        ("display calls alone (s)", passes["native advances"], "basenc --base16", passes["basenc"], None, "-"),
        ("display calls alone (s)", passes["native advances"], "basenc -d --base16", passes["basenc -d"], None, "-"),
        ("Wine encrypt (s, start-up off)", wine_encrypt, "native encrypt", wine["native encrypt"], "Windows",
         wine_form),
        ("Wine decrypt (s, start-up off)", wine_decrypt, "native decrypt", wine["native decrypt"], "Windows",
         wine_form),
        ("Wine encrypt pass, in program (s)", passes["Wine encrypt"], "the native pass", passes["native encrypt"],
         "Windows", every),
        ("Wine decrypt pass, in program (s)", passes["Wine decrypt"], "the native pass", passes["native decrypt"],
         "Windows", every),
        (f"window encrypt pass, {mb} (s)", window_passes["main window encrypt"], "the pass without the bar",
         window_passes["main program encrypt"], None, wine_form),
        (f"window decrypt pass, {mb} (s)", window_passes["main window decrypt"], "the pass without the bar",
         window_passes["main program decrypt"], None, wine_form),
        ("window encrypt pass, 1 GB (s)", window_passes["big window encrypt"], "the pass without the bar",
         window_passes["big program encrypt"], "window", wine_form),
        ("window decrypt pass, 1 GB (s)", window_passes["big window decrypt"], "the pass without the bar",
         window_passes["big program decrypt"], "window", wine_form),
        ("peak memory 1 GB (MB)", big_peak, f"peak memory {mb}", small_peak, "memory", native_form),
    ]
    print(f"Quillon benchmark: {mb} French-like text, medians of {more_runs} runs "
          f"({args.runs} for the 1 GB rows and the peak memory); the main inputs and the outputs on a memory file system")
    print(f"floors: the job's reads and writes {native['floor encrypt']:.3f} s (encrypt), "
          f"{native['floor decrypt']:.3f} s (decrypt); cat text {native['cat text']:.3f} s, "
          f"cat hex {native['cat hex']:.3f} s; "
          f"Wine start-up: encrypt {wine['start encrypt']:.3f} s, decrypt {wine['start decrypt']:.3f} s")
    header = (f"{'figure':<34} {'value':>9}  {'reference':<24} {'value':>9} {'ratio':>7} {'target':>8}  met  "
              f"{'form':<10}")
    print(header)
    print("-" * len(header))
    for figure, value, reference, reference_value, target_name, form in rows:
        ratio = value / reference_value
        target = None if target_name is None else TARGETS[target_name][0]
        target_text = "-" if target is None else "<= " + format(target, ".2f")
        met = "-" if target is None else "yes" if ratio <= target else "no"
        print(f"{figure:<34} {value:>9.3f}  {reference:<24} {reference_value:>9.3f} {ratio:>7.2f} "
              f"{target_text:>8}  {met:<3}  {form}")
    limit_met = small_peak < 8 and big_peak < 8
    print(f"{'peak memory, both sizes (MB)':<34} {max(small_peak, big_peak):>9.3f}  {'limit':<24} {8:>9.3f} "
          f"{max(small_peak, big_peak) / 8:>7.2f} {'< 1.00':>8}  {'yes' if limit_met else 'no':<3}  {native_form}")
    # Each form's own loops over the main text held in memory: what a form
    # gains, apart from the reads and writes.
    print("the inner loops alone, on the main text in memory (bench/codec_timer):")
    loops = subprocess.run([args.codec_timer, text, container], capture_output=True, text=True, check=True)
    for line in loops.stdout.splitlines():
        print("  " + line)
    print("where the targets come from:")
    for name, (target, origin) in TARGETS.items():
        print(f"  {name} <= {target:.2f} {origin}")


if __name__ == "__main__":
    main()
