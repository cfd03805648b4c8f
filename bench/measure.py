#!/usr/bin/env python3
"""Times the benchmark's commands, alternating them, and prints the one table.

Called by bench/run with the inputs made and the programs built; Wine's
environment (prefix, display, a running wineserver) is inherited."""
import argparse
import os
import statistics
import subprocess
import time


def run_once(command):
    """Runs `command` with its output discarded; returns its seconds."""
    start = time.perf_counter()
    status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - start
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


def medians(commands, runs):
    """Median seconds of each named command over `runs` rounds, one of each per
    round in turn, after one untimed round that warms caches and Wine."""
    times = {name: [] for name in commands}
    for round_number in range(runs + 1):
        for name, command in commands.items():
            seconds = run_once(command)
            if round_number > 0:
                times[name].append(seconds)
    return {name: statistics.median(values) for name, values in times.items()}


def pass_medians(commands, runs):
    """Like medians, for pass_timer commands: the seconds each one prints."""
    times = {name: [] for name in commands}
    for round_number in range(runs + 1):
        for name, command in commands.items():
            printed = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True)
            if round_number > 0:
                times[name].append(float(printed.stdout.split()[-1]))
    return {name: statistics.median(values) for name, values in times.items()}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--size", type=int, required=True, help="MB of the main text")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--pass-timer", required=True)
    parser.add_argument("--cli-exe", required=True)
    parser.add_argument("--pass-timer-exe", required=True)
    parser.add_argument("--window-pass-timer-exe", required=True)
    args = parser.parse_args()

    d = lambda name: os.path.join(args.data, name)
    text, hexed, container = d("text.txt"), d("text.hex"), d("text.qL2")
    empty, empty_container = d("empty.txt"), d("empty.qL2")
    out = d("out")
    cli, exe = args.cli, args.cli_exe
    w = windows_path

    native = medians({
        "cat text": ["sh", "-c", f'cat "$1" > "$2"', "cat", text, out + ".cat1"],
        "basenc": ["sh", "-c", f'basenc --base16 -w0 "$1" > "$2"', "basenc", text, out + ".hex"],
        "encrypt": [cli, "encrypt", "--quiet", text, out + ".qL2"],
        "cat hex": ["sh", "-c", f'cat "$1" > "$2"', "cat", hexed, out + ".cat2"],
        "basenc -d": ["sh", "-c", f'basenc -d --base16 "$1" > "$2"', "basenc", hexed, out + ".unhex"],
        "decrypt": [cli, "decrypt", "--quiet", container, out + ".txt"],
    }, args.runs)
    wine = medians({
        "start encrypt": ["wine", exe, "encrypt", "--quiet", w(empty), w(out + ".empty.qL2")],
        "encrypt": ["wine", exe, "encrypt", "--quiet", w(text), w(out + ".win.qL2")],
        "start decrypt": ["wine", exe, "decrypt", "--quiet", w(empty_container), w(out + ".empty.txt")],
        "decrypt": ["wine", exe, "decrypt", "--quiet", w(container), w(out + ".win.txt")],
    }, args.runs)
    timer, timer_exe = args.pass_timer, args.pass_timer_exe
    characters = os.path.getsize(text)
    passes = pass_medians({
        "native advances": [timer, "advances", str(characters)],
        "native encrypt": [timer, "encrypt", text, out + ".pass.qL2"],
        "Wine encrypt": ["wine", timer_exe, "encrypt", w(text), w(out + ".winpass.qL2")],
        "native decrypt": [timer, "decrypt", container, out + ".pass.txt"],
        "Wine decrypt": ["wine", timer_exe, "decrypt", w(container), w(out + ".winpass.txt")],
    }, args.runs)
    # The window's progress display on a real bar, against the same passes
    # in a program whose display only keeps the position (as quillon-cli
    # --quiet does), both under Wine, on 10 MB. Passes this short vary
    # by a tenth from run to run, so they take more runs.
    text10, container10, window = d("text10.txt"), d("text10.qL2"), args.window_pass_timer_exe
    window_runs = max(args.runs, 11)
    window_passes = pass_medians({
        "window encrypt": ["wine", window, "encrypt", w(text10), w(out + ".window.qL2")],
        "program encrypt": ["wine", timer_exe, "encrypt", w(text10), w(out + ".program.qL2")],
        "window decrypt": ["wine", window, "decrypt", w(container10), w(out + ".window.txt")],
        "program decrypt": ["wine", timer_exe, "decrypt", w(container10), w(out + ".program.txt")],
    }, window_runs)
    wine_encrypt = wine["encrypt"] - wine["start encrypt"]
    wine_decrypt = wine["decrypt"] - wine["start decrypt"]

    # Peak memory: the main text and a text of 1 GB, each way. The same job
    # peaks a tenth of a megabyte higher or lower from run to run (the pages
    # of the program and its libraries that it happens to touch), so each
    # figure is a median too.
    peaks = {}
    big, big_container = d("big.txt"), d("big.qL2")
    for label, source, container_of in ((f"{args.size} MB", text, container), ("1 GB", big, big_container)):
        encrypt_peaks, decrypt_peaks = [], []
        for _ in range(args.runs):
            encrypt_peaks.append(peak_megabytes([cli, "encrypt", "--quiet", source, container_of], out + ".time"))
            decrypt_peaks.append(peak_megabytes([cli, "decrypt", "--quiet", container_of, out + ".peak"], out + ".time"))
        peaks[label] = max(statistics.median(encrypt_peaks), statistics.median(decrypt_peaks))
        os.remove(out + ".peak")
    small_peak, big_peak = peaks[f"{args.size} MB"], peaks["1 GB"]

    rows = [
        ("native encrypt (s)", native["encrypt"], "basenc --base16", native["basenc"], 0.5),
        ("native decrypt (s)", native["decrypt"], "basenc -d --base16", native["basenc -d"], 0.3),
        # The engine's pass alone (no start-up, no safe output and its fsync),
        # to tell the engine's share from the front end's.
        ("native encrypt pass alone (s)", passes["native encrypt"], "basenc --base16", native["basenc"], 0.5),
        ("native decrypt pass alone (s)", passes["native decrypt"], "basenc -d --base16", native["basenc -d"], 0.3),
        # The display call that every advance makes, alone, to a display that
        # does nothing: a pass can be no faster. Each character of the text
        # is one advance when encrypting and one token when decrypting.
        ("display calls alone (s)", passes["native advances"], "basenc --base16", native["basenc"], None),
        ("display calls alone (s)", passes["native advances"], "basenc -d --base16", native["basenc -d"], None),
        ("Wine encrypt (s, start-up off)", wine_encrypt, "native encrypt", native["encrypt"], 2.0),
        ("Wine decrypt (s, start-up off)", wine_decrypt, "native decrypt", native["decrypt"], 2.0),
        ("Wine encrypt pass, in program (s)", passes["Wine encrypt"], "the native pass", passes["native encrypt"], 2.0),
        ("Wine decrypt pass, in program (s)", passes["Wine decrypt"], "the native pass", passes["native decrypt"], 2.0),
        ("window encrypt pass, 10 MB (s)", window_passes["window encrypt"], "the pass in a program",
         window_passes["program encrypt"], 1.2),
        ("window decrypt pass, 10 MB (s)", window_passes["window decrypt"], "the pass in a program",
         window_passes["program decrypt"], 1.2),
        ("peak memory 1 GB (MB)", big_peak, f"peak memory {args.size} MB", small_peak, 1.05),
    ]
    print(f"Quillon benchmark: {args.size} MB French-like text, medians of {args.runs} runs "
          f"({window_runs} for the window's rows)")
    print(f"floors: cat text {native['cat text']:.3f} s, cat hex {native['cat hex']:.3f} s; "
          f"Wine start-up: encrypt {wine['start encrypt']:.3f} s, decrypt {wine['start decrypt']:.3f} s")
    header = f"{'figure':<34} {'value':>9}  {'reference':<24} {'value':>9} {'ratio':>7} {'target':>8}  met"
    print(header)
    print("-" * len(header))
    for figure, value, reference, reference_value, target in rows:
        ratio = value / reference_value
        target_text = "-" if target is None else "<= " + format(target, ".2f")
        met = "-" if target is None else "yes" if ratio <= target else "no"
        print(f"{figure:<34} {value:>9.3f}  {reference:<24} {reference_value:>9.3f} {ratio:>7.2f} "
              f"{target_text:>8}  {met}")
    limit_met = small_peak < 8 and big_peak < 8
    print(f"{'peak memory, both sizes (MB)':<34} {max(small_peak, big_peak):>9.3f}  {'limit':<24} {8:>9.3f} "
          f"{max(small_peak, big_peak) / 8:>7.2f} {'< 1.00':>8}  {'yes' if limit_met else 'no'}")


if __name__ == "__main__":
    main()
