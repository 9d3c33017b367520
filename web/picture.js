// The picture: the program's frames kept as they are, drawn on the canvas at the screen's
// device pixels in the picture mode chosen, and their checksum read back from the frame.
import { $ } from './dom.js';
import { pictureLayout, pictureModes } from './picture_layout.js';

export const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
// The program's picture, at the size it draws at (320x200 or a multiple), pixels as it sent them.
export const frame = document.createElement('canvas');
frame.width = 320;
frame.height = 200;
const frameContext = frame.getContext('2d', { alpha: false, willReadFrequently: true });
// Sharp mode's step between: the frame at a whole multiple, then stretched linearly.
const multiple = document.createElement('canvas');
const multipleContext = multiple.getContext('2d', { alpha: false });
const shownListeners = [];
let mode = 'sharp';
let layout = null;  // where the picture was last drawn, in device pixels

// fn() runs after each picture is on the canvas.
export function onPictureShown(fn) { shownListeners.push(fn); }

export function pictureMode() { return mode; }
export function setPictureMode(wanted) {
  if (!pictureModes.includes(wanted)) return;
  mode = wanted;
  drawFrame();
}

// Where the picture lies on the canvas, in device pixels, as it was last drawn.
export function pictureLayoutShown() { return layout; }

// The frame drawn on the canvas as the mode lays it out, black around it.
function drawFrame() {
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  layout = pictureLayout(mode, canvas.width, canvas.height, frame.width, frame.height);
  if (layout.width <= 0 || layout.height <= 0) return;
  if (layout.scaling === 'blocks') {
    // Whole multiples at whole device pixels: nearest sampling copies each pixel into its block.
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, layout.x, layout.y, layout.width, layout.height);
    return;
  }
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'low';  // linear
  if (layout.scaling === 'linear') {
    context.drawImage(frame, layout.x, layout.y, layout.width, layout.height);
    return;
  }
  const across = Math.max(1, Math.floor(layout.width / frame.width));
  const down = Math.max(1, Math.floor(layout.height / frame.height));
  if (multiple.width !== across * frame.width || multiple.height !== down * frame.height) {
    multiple.width = across * frame.width;
    multiple.height = down * frame.height;
  }
  multipleContext.imageSmoothingEnabled = false;
  multipleContext.drawImage(frame, 0, 0, multiple.width, multiple.height);
  context.drawImage(multiple, layout.x, layout.y, layout.width, layout.height);
}

// The canvas keeps as many pixels as the screen has under it, so nothing is stretched
// after it is drawn.
function fitToScreen(width, height) {
  width = Math.max(1, Math.round(width));
  height = Math.max(1, Math.round(height));
  if (canvas.width === width && canvas.height === height) return;
  canvas.width = width;
  canvas.height = height;
  drawFrame();
}
if (typeof ResizeObserver === 'function') {
  const observer = new ResizeObserver(entries => {
    const entry = entries[entries.length - 1];
    const device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (device) fitToScreen(device.inlineSize, device.blockSize);
    else fitToScreen(entry.contentRect.width * devicePixelRatio, entry.contentRect.height * devicePixelRatio);
  });
  try {
    observer.observe(canvas, { box: 'device-pixel-content-box' });
  } catch (e) {
    observer.observe(canvas);  // a browser without that box: CSS pixels times the ratio
  }
}

let image = null;  // one picture's pixels, reused from picture to picture
export function showPicture(rgba, width, height) {
  if (frame.width !== width || frame.height !== height) {
    frame.width = width;
    frame.height = height;
  }
  if (!image || image.width !== width || image.height !== height) image = frameContext.createImageData(width, height);
  image.data.set(rgba);
  frameContext.putImageData(image, 0, 0);
  drawFrame();
  shownListeners.forEach(fn => fn());
}

export function clearPicture() {
  frameContext.fillStyle = '#000';
  frameContext.fillRect(0, 0, frame.width, frame.height);
  drawFrame();
}

// The frame's pixels, 8-bit RGBA, as the program sent them.
export function framePixels() {
  return frameContext.getImageData(0, 0, frame.width, frame.height);
}

// FNV-1a 64 of the picture as RGB565 pixels, low byte first, read back from the frame.
export function canvasChecksum() {
  const rgba = framePixels().data;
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
