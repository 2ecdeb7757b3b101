#!/usr/bin/python3
# Makes examples/earth-heights.png, a small greyscale world heightmap
# (equirectangular, 720 x 360, north up, longitude -180 at the left edge),
# from the elevation layer of Debian's marble-qt-data: its tiles at level 1
# (4 x 2 JPEG tiles of 675 x 675 pixels), made with Natural Earth data,
# which is public domain.
#
# Needs Debian's marble-qt-data and python3-pil:
#   apt-get install marble-qt-data python3-pil
#   examples/make-earth-heights.py [OUT.png]
import os
import sys

from PIL import Image

LAYER = "/usr/share/marble/data/maps/earth/srtm/1"
COLUMNS, ROWS, TILE = 4, 2, 675
SIZE = (720, 360)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "earth-heights.png")
    world = Image.new("L", (COLUMNS * TILE, ROWS * TILE))
    for row in range(ROWS):
        for column in range(COLUMNS):
            path = os.path.join(LAYER, "%06d" % row, "%06d_%06d.jpg" % (row, column))
            with Image.open(path) as tile:
                world.paste(tile.convert("L"), (column * TILE, row * TILE))
    # Area averaging keeps coasts where they are; the result is 8-bit grey.
    world.resize(SIZE, Image.BOX).save(out, optimize=True)


if __name__ == "__main__":
    main()
