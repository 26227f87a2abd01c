#!/usr/bin/env bash
# Sets Tolva up (packages and build) and runs the whole test suite headless, once on the
# local database file (SQLite) and once on a PostgreSQL server: a throwaway cluster of its
# own (temporary folder, Unix socket only, no TCP), started here and stopped at the end.
# With --sanitizadores it then builds the tree again in build-san with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite there on SQLite; a finding fails its test.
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

echo
echo "== Pruebas sobre PostgreSQL (servidor temporal) =="
PG_BIN="$(pg_config --bindir 2>/dev/null || true)"
[ -x "$PG_BIN/initdb" ] || PG_BIN=/usr/lib/postgresql/15/bin
PG_DIR="$(mktemp -d /tmp/tolva-pg.XXXXXX)"
como=()
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root: its folder and its processes belong to postgres.
  chown postgres: "$PG_DIR"
  como=(runuser -u postgres --)
fi
detener_postgres() {
  "${como[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/datos" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
}
trap detener_postgres EXIT
"${como[@]}" "$PG_BIN/initdb" -D "$PG_DIR/datos" -U tolva --auth=trust -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log"
"${como[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/datos" -l "$PG_DIR/servidor.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$PG_DIR' -c fsync=off -c synchronous_commit=off" start >/dev/null
"${como[@]}" "$PG_BIN/createdb" -h "$PG_DIR" -U tolva tolva_pruebas
# Every test makes a schema of its own in this database (tests/support/EntornoPrueba).
(cd build && TOLVA_PRUEBA_PG="postgresql:///tolva_pruebas?host=$PG_DIR&user=tolva" \
  ctest --output-on-failure -j"$(nproc)" -E memcheck ${argumentos[@]+"${argumentos[@]}"})
detener_postgres
trap - EXIT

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
