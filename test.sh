#!/usr/bin/env bash
# Sets Tolva up (packages and build) and runs the whole test suite headless.
# With --sanitizadores it then builds the tree again in build-san with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the same suite there; a finding fails its test.
# Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"

sanitizadores=0
argumentos=()
for a in "$@"; do
  if [ "$a" = "--sanitizadores" ]; then sanitizadores=1; else argumentos+=("$a"); fi
done

./setup.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
(cd build && ctest --output-on-failure -j"$(nproc)" ${argumentos[@]+"${argumentos[@]}"})

if [ "$sanitizadores" -eq 1 ]; then
  echo
  echo "== Pruebas con AddressSanitizer y UndefinedBehaviorSanitizer (build-san) =="
  # -O1 keeps the instrumented build and run quick enough; the sanitizer options are
  # set on every test by tests/CMakeLists.txt.
  cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DTOLVA_SANITIZAR=ON -DTOLVA_BENCH=OFF >/dev/null
  cmake --build build-san -j"$(nproc)"
  (cd build-san && ctest --output-on-failure -j"$(nproc)" ${argumentos[@]+"${argumentos[@]}"})
fi
