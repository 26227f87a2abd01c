#!/usr/bin/env bash
# Draws the two header pictures of the printed forms, plain text on a white ground:
#   logo.png            375 x 120  the waybill's header, naming its three authorities
#   header_cordoba.png 1156 x 190  the provincial header of the fumigant declaration
# Run once by hand; the PNG files are kept beside this script. An office may put its own
# logo.png or header_cordoba.png into the data folder instead.
set -euo pipefail
cd "$(dirname "$0")"
F=Liberation-Sans
FB=Liberation-Sans-Bold

convert -size 375x120 xc:white -fill none -stroke '#6a6a6a' -strokewidth 1 \
  -draw "line 131,14 131,106" -draw "line 244,14 244,106" \
  -stroke none -fill '#1f3a5f' \
  -font "$FB" -pointsize 15 -annotate +10+40 "Ministerio de" \
  -font "$F" -pointsize 13 -annotate +10+60 "Agricultura," -annotate +10+77 "Ganadería" -annotate +10+94 "y Pesca" \
  -font "$FB" -pointsize 15 -annotate +141+52 "Secretaría" -annotate +141+70 "de Transporte" \
  -font "$FB" -pointsize 30 -annotate +254+48 "AFIP" \
  -font "$F" -pointsize 10 -annotate +254+68 "Administración Federal" -annotate +254+82 "de Ingresos Públicos" \
  -depth 8 -type TrueColor -strip logo.png

convert -size 1156x190 xc:white -fill none -stroke '#6a6a6a' -strokewidth 2 \
  -draw "line 578,30 578,160" \
  -stroke none -fill '#1f3a5f' \
  -font "$F" -pointsize 30 -annotate +40+82 "Gobierno de la" \
  -font "$FB" -pointsize 42 -annotate +40+132 "Provincia de Córdoba" \
  -font "$F" -pointsize 30 -annotate +618+82 "Ministerio de" \
  -font "$FB" -pointsize 42 -annotate +618+132 "Agricultura y Ganadería" \
  -depth 8 -type TrueColor -strip header_cordoba.png
