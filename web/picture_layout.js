// Where and how the picture goes in the canvas, for each picture mode (as the window lays
// it out natively): sharp and smooth in the largest 4:3 rectangle, pixel and square in
// whole-number blocks, centred, black around.

export const pictureModes = ['sharp', 'pixel', 'square', 'smooth'];

const gcd = (a, b) => (b === 0 ? a : gcd(b, a % b));

// The whole-number block of pixel mode for a sourceWidth x sourceHeight picture shown at
// 4:3 in an area of width x height: the block that makes 4:3 exactly (5x6 for 320x200) at
// the largest multiple that fits; when none fits, the largest block whose height:width is
// within 0.05 of that shape's (4x5 on 1080 lines); when none is, the nearest in shape,
// then the largest. null when the area is smaller than the picture.
export function pixelBlock(width, height, sourceWidth, sourceHeight) {
  const most = Math.floor(width / sourceWidth), mostDown = Math.floor(height / sourceHeight);
  if (most < 1 || mostDown < 1) return null;
  const wide = 4 * sourceHeight, tall = 3 * sourceWidth, common = gcd(wide, tall);
  const across = wide / common, down = tall / common;
  const multiple = Math.min(Math.floor(most / across), Math.floor(mostDown / down));
  if (multiple >= 1) return { width: across * multiple, height: down * multiple };
  // |h/w - down/across| = error / (across x w), compared in integers.
  const error = b => Math.abs(down * b.width - across * b.height);
  const nearer = (b, best) => error(b) * best.width - error(best) * b.width;  // < 0: b nearer
  let close = null, nearest = null;
  for (let w = 1; w <= most; w += 1) {
    for (let h = 1; h <= mostDown; h += 1) {
      const b = { width: w, height: h }, area = w * h;
      if (20 * error(b) <= across * w) {
        const bestArea = close ? close.width * close.height : 0;
        if (!close || area > bestArea || (area === bestArea && nearer(b, close) < 0)) close = b;
      }
      if (!nearest) {
        nearest = b;
      } else {
        const n = nearer(b, nearest);
        if (n < 0 || (n === 0 && area > nearest.width * nearest.height)) nearest = b;
      }
    }
  }
  return close || nearest;
}

// The picture's place and scaling ('sharp', 'blocks' or 'linear') in an area of width x
// height; where the area is smaller than the picture, pixel and square are sharp.
export function pictureLayout(mode, width, height, sourceWidth, sourceHeight) {
  let block = null;
  if (mode === 'pixel') {
    block = pixelBlock(width, height, sourceWidth, sourceHeight);
  } else if (mode === 'square') {
    const k = Math.min(Math.floor(width / sourceWidth), Math.floor(height / sourceHeight));
    block = k >= 1 ? { width: k, height: k } : null;
  }
  if (block) {
    const w = block.width * sourceWidth, h = block.height * sourceHeight;
    return {
      x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h,
      scaling: 'blocks', blockWidth: block.width, blockHeight: block.height,
    };
  }
  let w = width, h = Math.floor(width * 3 / 4);
  if (h > height) {
    h = height;
    w = Math.floor(height * 4 / 3);
  }
  return {
    x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h,
    scaling: mode === 'smooth' ? 'linear' : 'sharp', blockWidth: 0, blockHeight: 0,
  };
}
