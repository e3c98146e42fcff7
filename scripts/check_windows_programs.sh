#!/usr/bin/env bash
# Checks what can be checked of the Windows programs without running them:
#   - each is a program for the given processor: PE32 for i686 (32-bit), PE32+ for x86_64;
#   - each carries its manifest, which names that processor (Windows refuses to start a program
#     whose manifest names another) and asks to run as the invoking user (so that Windows never
#     virtualizes what a 32-bit program writes);
#   - each imports only Windows' own DLLs (the rest is linked in), so it is one file alone;
#   - each imports only functions that Windows 7 SP1 offers: those listed in
#     scripts/windows7_functions.txt, a list that must hold none of the well-known functions
#     newer than Windows 7 named below.
# Usage: check_windows_programs.sh BUILD_FOLDER i686|x86_64
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=$1
processor=$2
case "$processor" in
  i686) format=pei-i386 magic=PE32 manifest_processor=x86 ;;
  x86_64) format=pei-x86-64 magic=PE32+ manifest_processor=amd64 ;;
  *)
    echo "usage: check_windows_programs.sh BUILD_FOLDER i686|x86_64" >&2
    exit 2
    ;;
esac
objdump=$processor-w64-mingw32-objdump
strings=$processor-w64-mingw32-strings
allowed=scripts/windows7_functions.txt

# Functions of Windows' own DLLs that Windows 7 SP1 lacks, which a toolchain or a change may well
# bring in (precise time, DPI, thread names, address waits, the newer file and DLL-path calls).
newer_than_windows_7=(
  kernel32.dll!GetSystemTimePreciseAsFileTime kernel32.dll!CreateFile2 kernel32.dll!CopyFile2
  kernel32.dll!SetThreadDescription kernel32.dll!GetThreadDescription
  kernel32.dll!WaitOnAddress kernel32.dll!WakeByAddressSingle kernel32.dll!WakeByAddressAll
  kernel32.dll!SetDefaultDllDirectories kernel32.dll!AddDllDirectory
  kernel32.dll!RemoveDllDirectory kernel32.dll!GetOverlappedResultEx
  kernel32.dll!InitializeSynchronizationBarrier kernel32.dll!PrefetchVirtualMemory
  kernel32.dll!GetCurrentPackageId kernel32.dll!CreateRemoteThreadEx
  user32.dll!GetDpiForWindow user32.dll!GetDpiForSystem user32.dll!AdjustWindowRectExForDpi
  user32.dll!SystemParametersInfoForDpi user32.dll!GetSystemMetricsForDpi
  user32.dll!SetProcessDpiAwarenessContext user32.dll!SetThreadDpiAwarenessContext
  user32.dll!EnableNonClientDpiScaling user32.dll!GetPointerType
  shcore.dll!GetDpiForMonitor shcore.dll!SetProcessDpiAwareness
)
listed=$(grep -v '^#' "$allowed")
for function in "${newer_than_windows_7[@]}"; do
  if grep -qixF "$function" <<<"$listed"; then
    echo "$allowed lists $function, which Windows 7 SP1 does not have" >&2
    exit 1
  fi
done

failed=0
for exe in app/orvanta.exe app/orvanta-cli.exe; do
  headers=$("$objdump" -p "$build/$exe")
  if ! grep -q "file format $format\$" <<<"$headers" ||
    ! grep -q "^Magic.*($magic)\$" <<<"$headers"; then
    echo "$exe is not a $magic program for $processor:" >&2
    grep -E "file format|^Magic" <<<"$headers" >&2
    failed=1
  fi
  manifest=$("$strings" -n 8 "$build/$exe" | grep -E '<assemblyIdentity type="win32" name="Orvanta|<requestedExecutionLevel' || true)
  if ! grep -q "name=\"Orvanta\.[A-Za-z]*\" .*processorArchitecture=\"$manifest_processor\"" <<<"$manifest" ||
    ! grep -q 'level="asInvoker"' <<<"$manifest"; then
    echo "$exe carries no manifest for $manifest_processor that runs it as the invoking user:" >&2
    echo "$manifest" >&2
    failed=1
  fi
  # "DLL Name: KERNEL32.dll", then one line a function: "<address> <hint> <name>".
  imports=$(awk '/DLL Name:/ { dll = tolower($3); next }
                 /^$/ { next }
                 dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll "!" $3 }' \
    <<<"$headers" | sort -u)
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
  echo "$exe ($magic) imports" $dlls
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ntdll.dll) ;;
      gdi32.dll | comctl32.dll | ole32.dll | oleaut32.dll | windowscodecs.dll | uxtheme.dll) ;;
      *)
        echo "$exe imports $dll, which is not one of Windows' own DLLs" >&2
        failed=1
        ;;
    esac
  done
  unknown=$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$listed" | sort -u))
  if [ -n "$unknown" ]; then
    echo "$exe imports functions not in $allowed (check that Windows 7 SP1 has each):" >&2
    printf '  %s\n' $unknown >&2
    failed=1
  fi
done
exit $failed
