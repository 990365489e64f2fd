// The page's icon as a PNG of any size, drawn here so that the build needs
// no image tool: a board's corner of four squares on the page's dark header
// colour, with a round mark on the light square, as a player would pick the
// page out among installed apps.
import { deflateSync } from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// The colour (r, g, b) of the pixel at x, y of an icon size pixels wide.
function pixel(x, y, size) {
  const dark = [0x2b, 0x2a, 0x28], light = [0xf0, 0xd9, 0xb5], brown = [0xb5, 0x88, 0x63];
  const margin = size * 0.14, inner = size - 2 * margin;
  const u = (x + 0.5 - margin) / inner, v = (y + 0.5 - margin) / inner;
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return dark;
  const lightSquare = (u < 0.5) == (v < 0.5);
  const du = u - 0.25, dv = v - 0.25;
  if (du * du + dv * dv < 0.028) return dark;  // the mark, on the top-left light square
  return lightSquare ? light : brown;
}

export function iconPng(size) {
  const raw = Buffer.alloc(size * (1 + 3 * size));
  for (let y = 0; y < size; y++) {
    const row = y * (1 + 3 * size);  // filter byte 0: none
    for (let x = 0; x < size; x++) {
      const [r, g, b] = pixel(x, y, size);
      raw[row + 1 + 3 * x] = r;
      raw[row + 2 + 3 * x] = g;
      raw[row + 3 + 3 * x] = b;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
