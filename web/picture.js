// The picture: the program's frames put on the canvas, and their checksum read back from it.
import { $ } from './dom.js';

export const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
const shownListeners = [];

// fn() runs after each picture is on the canvas.
export function onPictureShown(fn) { shownListeners.push(fn); }

let image = null;  // one picture's pixels, reused from picture to picture
export function showPicture(rgba, width, height) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
  image.data.set(rgba);
  context.putImageData(image, 0, 0);
  shownListeners.forEach(fn => fn());
}

export function clearPicture() {
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
}

// FNV-1a 64 of the picture as RGB565 pixels, low byte first, read back from the canvas.
export function canvasChecksum() {
  const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let hi = 0xcbf29ce4, lo = 0x84222325;
  const mix = byte => {
    // hash = (hash ^ byte) * (2^40 + 0x1b3) modulo 2^64, in 32-bit halves.
    lo = (lo ^ byte) >>> 0;
    const low = lo * 0x1b3;
    const carry = Math.floor(low / 0x100000000);
    hi = (Math.imul(hi, 0x1b3) + carry + (lo << 8)) >>> 0;
    lo = low >>> 0;
  };
  for (let i = 0; i < rgba.length; i += 4) {
    const pixel = (rgba[i] >> 3) << 11 | (rgba[i + 1] >> 2) << 5 | rgba[i + 2] >> 3;
    mix(pixel & 0xFF);
    mix(pixel >> 8);
  }
  return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
}
