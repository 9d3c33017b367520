// The sizes the program draws at (its QUORVANE_RESOLUTION): 320x200 and 2, 4 and 8 times that.
export const sizes = { '1x': { width: 320, height: 200 }, '2x': { width: 640, height: 400 },
  '4x': { width: 1280, height: 800 }, '8x': { width: 2560, height: 1600 } };

export const sizeNames = Object.keys(sizes);

// "640x400" for '2x'.
export function sizeWords(size) { return sizes[size].width + 'x' + sizes[size].height; }

// Save video's copy of a width x height picture: 4:3, with each row of the picture a whole
// number of rows, the fewest that make at least 1200. 1600x1200 for 320x200 (each pixel a
// 5x6 block, so every pixel keeps its shape whatever the picture mode) and for 640x400 (3
// rows a row), 2134x1600 for 1280x800 and 2560x1600; the width is even, as encoders want.
export function videoSize(width, height) {
  const rows = height * Math.max(1, Math.ceil(1200 / height));
  return { width: 2 * Math.round(rows * 2 / 3), height: rows };
}
