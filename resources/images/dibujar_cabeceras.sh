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

# The provincial header keeps its middle free: the declaration prints "ANEXO I" and the
# resolution over the picture, between the government's emblem and the ministry's.
C='#1f3a5f'
convert -size 1156x190 xc:white \
  -fill none -stroke "$C" -strokewidth 4 -draw "ellipse 75,95 48,62 0,360" \
  -strokewidth 2 -draw "ellipse 75,95 38,52 0,360" \
  -fill "$C" -stroke none -draw "circle 75,80 75,62" -draw "polygon 45,118 105,118 75,142" \
  -fill none -stroke "$C" -strokewidth 4 -draw "ellipse 1081,95 48,62 0,360" \
  -fill "$C" -stroke none -draw "polygon 1081,48 1101,95 1081,142 1061,95" \
  -font "$F" -pointsize 26 -annotate +140+62 "Gobierno de la" \
  -font "$FB" -pointsize 36 -annotate +140+106 "Provincia" -annotate +140+148 "de Córdoba" \
  -font "$F" -pointsize 26 -gravity NorthEast -annotate +140+38 "Ministerio de" \
  -font "$FB" -pointsize 36 -annotate +140+74 "Agricultura" -annotate +140+116 "y Ganadería" \
  -depth 8 -type TrueColor -strip header_cordoba.png
