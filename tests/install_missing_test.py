#!/usr/bin/env python3
"""tools/install-missing, the set-up of the README's two commands, on
machines that lack one thing or another, without installing or removing
anything: it runs on a copy of itself beside .ci/packages and
package-lock.json, with stand-ins on PATH for dpkg-query (which says
which packages are installed), apt-get, sudo, id and npm that write down
how they were called. On each machine it must name the packages it lacks,
install exactly those (through sudo when it is not root, sudo asked once),
say how when it cannot, and run npm ci only when node_modules is not what
package-lock.json pins.

usage: install_missing_test.py SOURCE_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

from browser import report

# The stand-ins. Each writes its call to $STUB_LOG, one line, as root or
# as a user ($STUB_UID).
DPKG_QUERY = r"""#!/bin/sh
# dpkg-query -W -f=FORMAT PACKAGE...: a line "NAME STATUS" for each known one.
shift 2
status=0
for p in "$@"; do
  case " $STUB_NOT_INSTALLED " in *" $p "*) echo "$p not-installed"; continue ;; esac
  case " $STUB_UNKNOWN " in *" $p "*) echo "dpkg-query: no packages found matching $p" >&2; status=1; continue ;; esac
  echo "$p installed"
done
exit $status
"""
LOGGING = r"""#!/bin/sh
echo "$(id -u) {name} $*" >>"$STUB_LOG"
{then}
"""
STUBS = {
    "dpkg-query": DPKG_QUERY,
    "apt-get": LOGGING.format(name="apt-get", then=""),
    "sudo": LOGGING.format(name="sudo", then='STUB_UID=0 exec "$@"'),
    "id": '#!/bin/sh\necho "$STUB_UID"\n',
    "npm": LOGGING.format(name="npm", then="mkdir -p node_modules"),
}
# The real tools the script uses besides the stand-ins.
REAL = ["bash", "sh", "env", "sha256sum", "cut", "cat", "dirname", "mkdir"]

TOML = "libtomlplusplus-dev"
DRIVER = "chromium-driver"
# (machine, uid, not installed, unknown to dpkg, sudo there, npm there,
#  node_modules: "pinned" (as package-lock.json pins), "other" (another
#  lock's) or None (no npm ci yet); exit status, lines the output must hold,
#  the calls written down, in order)
MACHINES = [
    ("everything there, as root", 0, [], [], False, True, "pinned", 0,
     ["the Debian packages of .ci/packages are installed",
      "node_modules is what package-lock.json pins"], []),
    ("one package not installed, as root", 0, [TOML], [], False, True, "pinned", 0,
     [f"installing the Debian packages that are missing: {TOML}"],
     ["0 apt-get update -qq", f"0 apt-get install -y -qq {TOML}"]),
    ("two missing, one unknown to dpkg, as a user with sudo", 1000, [TOML], [DRIVER], True, True,
     "pinned", 0,
     [f"installing the Debian packages that are missing: {TOML} {DRIVER}", "through sudo"],
     [f"1000 sudo env DEBIAN_FRONTEND=noninteractive sh -c "
      f"apt-get update -qq && apt-get install -y -qq \"$@\" >/dev/null sh {TOML} {DRIVER}",
      "0 apt-get update -qq", f"0 apt-get install -y -qq {TOML} {DRIVER}"]),
    ("one missing, as a user without sudo", 1000, [DRIVER], [], False, True, "pinned", 1,
     [f"cannot install them: not root, and no sudo; as root: apt-get install {DRIVER}"], []),
    ("Node without npm", 0, [], [], False, False, "pinned", 0,
     ["installing the Debian packages that are missing: npm"],
     ["0 apt-get update -qq", "0 apt-get install -y -qq npm"]),
    ("no npm ci yet", 0, [], [], False, True, None, 0,
     ["npm ci: node_modules is not what package-lock.json pins"],
     ["0 npm ci --no-audit --no-fund"]),
    ("node_modules of another package-lock.json", 0, [], [], False, True, "other", 0,
     ["npm ci: node_modules is not what package-lock.json pins"],
     ["0 npm ci --no-audit --no-fund"]),
]


def machine(source, work, name):
    root = os.path.join(work, name.replace(" ", "_").replace(",", ""))
    shutil.rmtree(root, ignore_errors=True)
    for folder in ("tools", ".ci", "stubs", "stubs-npm"):
        os.makedirs(os.path.join(root, folder))
    for path in ("tools/install-missing", ".ci/packages", "package-lock.json"):
        shutil.copy(os.path.join(source, path), os.path.join(root, path))
    return root


def stub(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def machine_wrong(source, work, row):
    name, uid, not_installed, unknown, sudo, npm, modules, status, said, calls = row
    root = machine(source, work, name)
    stubs = os.path.join(root, "stubs")
    for tool, text in STUBS.items():
        if (tool != "sudo" or sudo) and (tool != "npm" or npm):
            stub(stubs, tool, text)
    for tool in REAL:
        os.symlink(shutil.which(tool), os.path.join(stubs, tool))
    if modules:
        os.makedirs(os.path.join(root, "node_modules"))
        lock = subprocess.run(["sha256sum", os.path.join(root, "package-lock.json")],
                              capture_output=True, text=True, check=True).stdout.split()[0]
        with open(os.path.join(root, "node_modules/.package-lock.sha256"), "w") as f:
            f.write((lock if modules == "pinned" else "0" * 64) + "\n")
    log = os.path.join(root, "calls")
    open(log, "w").close()
    environment = {"PATH": stubs, "STUB_LOG": log, "STUB_UID": str(uid),
                   "STUB_NOT_INSTALLED": " ".join(not_installed), "STUB_UNKNOWN": " ".join(unknown)}
    run = subprocess.run([os.path.join(root, "tools/install-missing")], capture_output=True,
                         text=True, env=environment, cwd=work, check=False)
    output = run.stdout + run.stderr
    failures = []
    if run.returncode != status:
        failures.append(f"{name}: exit status {run.returncode}, expected {status}: {output!r}")
    failures += [f"{name}: the output does not say {line!r}: {output!r}"
                 for line in said if line not in output]
    with open(log) as f:
        made = f.read().splitlines()
    if made != calls:
        failures.append(f"{name}: called {made}, expected {calls}")
    if status == 0 and "npm ci --no-audit --no-fund" in " ".join(calls):
        # Once npm ci has run, the next run leaves node_modules alone.
        again = subprocess.run([os.path.join(root, "tools/install-missing")],
                               capture_output=True, text=True, env=environment, check=False)
        with open(log) as f:
            if f.read().splitlines() != calls or again.returncode != 0:
                failures.append(f"{name}: run again, npm ci ran again or it failed: "
                                f"{again.stdout + again.stderr!r}")
    return failures


def main():
    source, work = sys.argv[1:3]
    failures = []
    for row in MACHINES:
        failures += machine_wrong(source, work, row)
    return report(failures, f"install-missing on {len(MACHINES)} machines")


if __name__ == "__main__":
    sys.exit(main())
