// The page's picture layouts (web/picture_layout.js) under node: the same places as the
// window's on the screens people have, and pixel blocks of the right shape at every size.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pictureLayout } from '../../web/picture_layout.js';

// mode, area, then x, y, width, height, block width, block height, scaling.
const cases = [
  ['sharp', 1280, 720, 160, 0, 960, 720, 0, 0, 'sharp'],
  ['pixel', 1280, 720, 160, 60, 960, 600, 3, 3, 'blocks'],
  ['smooth', 1280, 720, 160, 0, 960, 720, 0, 0, 'linear'],
  ['pixel', 1366, 768, 203, 84, 960, 600, 3, 3, 'blocks'],
  ['pixel', 1600, 900, 320, 50, 960, 800, 3, 4, 'blocks'],
  ['square', 1600, 900, 160, 50, 1280, 800, 4, 4, 'blocks'],
  ['pixel', 1920, 1080, 320, 40, 1280, 1000, 4, 5, 'blocks'],
  ['square', 1920, 1080, 160, 40, 1600, 1000, 5, 5, 'blocks'],
  ['pixel', 2560, 1440, 480, 120, 1600, 1200, 5, 6, 'blocks'],
  ['pixel', 3840, 2160, 1120, 480, 1600, 1200, 5, 6, 'blocks'],
  ['square', 3840, 2160, 320, 80, 3200, 2000, 10, 10, 'blocks'],
  ['pixel', 3200, 2400, 0, 0, 3200, 2400, 10, 12, 'blocks'],
  ['sharp', 3840, 2160, 480, 0, 2880, 2160, 0, 0, 'sharp'],
  ['pixel', 300, 200, 17, 0, 266, 200, 0, 0, 'sharp'],
];

test('each mode on common screens, as the window lays it out', () => {
  for (const [mode, width, height, ...expected] of cases) {
    const l = pictureLayout(mode, width, height, 320, 200);
    assert.deepEqual([l.x, l.y, l.width, l.height, l.blockWidth, l.blockHeight, l.scaling], expected,
      `${mode} at ${width}x${height}`);
  }
});

// The larger sizes the program draws at: mode, area, picture, then as above. Pixel mode
// takes the block nearest 5x6 in shape where none of that shape fits, and a picture larger
// than the area is shown sharp in every mode but smooth.
const largerCases = [
  ['pixel', 1920, 1080, 640, 400, 320, 140, 1280, 800, 2, 2, 'blocks'],
  ['pixel', 3840, 2160, 640, 400, 640, 80, 2560, 2000, 4, 5, 'blocks'],
  ['square', 1920, 1080, 1280, 800, 320, 140, 1280, 800, 1, 1, 'blocks'],
  ['square', 1366, 768, 1280, 800, 171, 0, 1024, 768, 0, 0, 'sharp'],
  ['pixel', 1920, 1080, 2560, 1600, 240, 0, 1440, 1080, 0, 0, 'sharp'],
  ['smooth', 1920, 1080, 2560, 1600, 240, 0, 1440, 1080, 0, 0, 'linear'],
];

test('the larger pictures in each mode', () => {
  for (const [mode, width, height, sourceWidth, sourceHeight, ...expected] of largerCases) {
    const l = pictureLayout(mode, width, height, sourceWidth, sourceHeight);
    assert.deepEqual([l.x, l.y, l.width, l.height, l.blockWidth, l.blockHeight, l.scaling], expected,
      `${mode} of ${sourceWidth}x${sourceHeight} at ${width}x${height}`);
  }
});

test('pixel blocks keep the shape at every size from 1280x720 to 3840x2160', () => {
  const sizes = [];
  for (let w = 1280, h = 720; w <= 3840; w += 16, h += 9) sizes.push([w, h]);
  for (let h = 720; h <= 2160; h += 1) sizes.push([1920, h]);
  for (const [width, height] of sizes) {
    const l = pictureLayout('pixel', width, height, 320, 200);
    const where = `${width}x${height}`;
    assert.equal(l.scaling, 'blocks', where);
    assert.ok(l.width <= width && l.height <= height, where);
    const mostAcross = Math.floor(width / 320), mostDown = Math.floor(height / 200);
    if (mostAcross >= 5 && mostDown >= 6) {
      assert.equal(l.blockWidth * 6, l.blockHeight * 5, where);
      assert.ok(l.blockWidth + 5 > mostAcross || l.blockHeight + 6 > mostDown, `${where}: a larger 5x6 fits`);
      continue;
    }
    let largestClose = 0;
    for (let w = 1; w <= mostAcross; w += 1) {
      for (let h = 1; h <= mostDown; h += 1) {
        if (Math.abs(h / w - 1.2) <= 0.05 + 1e-12) largestClose = Math.max(largestClose, w * h);
      }
    }
    if (largestClose > 0) {
      assert.ok(Math.abs(l.blockHeight / l.blockWidth - 1.2) <= 0.05 + 1e-12, where);
      assert.equal(l.blockWidth * l.blockHeight, largestClose, where);
    }
  }
});
