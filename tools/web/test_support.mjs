// What the browser tests share: reading their command-line options and counting their checks.

// `option("--site", fallback)`: the value after the name, or the fallback.
export function optionReader(argv) {
  return (name, fallback) => {
    const i = argv.indexOf(name);
    return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
  };
}

// Prints each check as it comes ("ok" or "FAIL", what, the detail) and counts them.
export function checks() {
  const count = { passed: 0, failed: 0 };
  count.check = (ok, what, detail = "") => {
    if (ok) count.passed++;
    else count.failed++;
    console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  };
  return count;
}
