// A binary glTF, as the model library in the page writes what it reads, turned into OBJ text the
// way the native importer gathers a scene: nodes depth first, each mesh placed by its node's
// transform, positions welded by their bits in the order faces first use them, normals carried
// by the cofactor matrix, points and lines left out, a mirroring node's faces turned back.
/* exported glbAsObj */
const componentArrays = { 5121: Uint8Array, 5123: Uint16Array, 5125: Uint32Array, 5126: Float32Array };

function readGlb(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.byteLength < 20 || view.getUint32(0, true) !== 0x46546c67) throw new Error('not a binary glTF');
  const jsonLength = view.getUint32(12, true);
  const json = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + jsonLength)));
  let bin = new Uint8Array(0);
  const binStart = 20 + jsonLength;
  if (binStart + 8 <= bytes.byteLength) {
    const binLength = view.getUint32(binStart, true);
    bin = bytes.slice(binStart + 8, binStart + 8 + binLength);
  }
  const accessor = index => {
    const a = json.accessors[index];
    const viewInfo = json.bufferViews[a.bufferView];
    const Type = componentArrays[a.componentType];
    const width = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4, MAT4: 16 }[a.type];
    const start = (viewInfo.byteOffset || 0) + (a.byteOffset || 0);
    const stride = viewInfo.byteStride || width * Type.BYTES_PER_ELEMENT;
    const out = new Type(a.count * width);
    const data = new DataView(bin.buffer, bin.byteOffset, bin.byteLength);
    const get = { 5121: 'getUint8', 5123: 'getUint16', 5125: 'getUint32', 5126: 'getFloat32' }[a.componentType];
    for (let i = 0; i < a.count; ++i)
      for (let k = 0; k < width; ++k)
        out[i * width + k] = data[get](start + i * stride + k * Type.BYTES_PER_ELEMENT, true);
    return out;
  };
  return { json, accessor };
}

// glTF's column-major matrix (or its translation, rotation and scale) as three rows of four.
function nodeAffine(node) {
  let m = node.matrix;
  if (!m) {
    const [tx, ty, tz] = node.translation || [0, 0, 0];
    const [x, y, z, w] = node.rotation || [0, 0, 0, 1];
    const [sx, sy, sz] = node.scale || [1, 1, 1];
    m = [(1 - 2 * (y * y + z * z)) * sx, 2 * (x * y + z * w) * sx, 2 * (x * z - y * w) * sx, 0,
      2 * (x * y - z * w) * sy, (1 - 2 * (x * x + z * z)) * sy, 2 * (y * z + x * w) * sy, 0,
      2 * (x * z + y * w) * sz, 2 * (y * z - x * w) * sz, (1 - 2 * (x * x + y * y)) * sz, 0, tx, ty, tz, 1];
  }
  return [[m[0], m[4], m[8], m[12]], [m[1], m[5], m[9], m[13]], [m[2], m[6], m[10], m[14]]];
}

function times(a, b) {
  const out = [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]];
  for (let r = 0; r < 3; ++r)
    for (let c = 0; c < 4; ++c) {
      let sum = c === 3 ? a[r][3] : 0;
      for (let k = 0; k < 3; ++k) sum += a[r][k] * b[k][c];
      out[r][c] = sum;
    }
  return out;
}

const determinant = m => m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
  m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);

function normalMatrix(m, det) {
  const s = det < 0 ? -1 : 1;
  const cof = (r0, r1, c0, c1) => s * (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]);
  return [[cof(1, 2, 1, 2), -cof(1, 2, 0, 2), cof(1, 2, 0, 1)],
    [-cof(0, 2, 1, 2), cof(0, 2, 0, 2), -cof(0, 2, 0, 1)],
    [cof(0, 1, 1, 2), -cof(0, 1, 0, 2), cof(0, 1, 0, 1)]];
}

const FLOAT_MAX = 3.4028234663852886e38;
const finiteFloat = v => Number.isFinite(v) && Math.abs(v) <= FLOAT_MAX;
const text = v => String(v + 0);

function glbAsObj(bytes) {
  const { json, accessor } = readGlb(bytes);
  const positions = new Map(), normals = new Map(), lines = [], normalLines = [], faceLines = [];
  const placeMesh = (mesh, m) => {
    const det = determinant(m), mirrored = det < 0;
    const carry = normalMatrix(m, det);
    for (const primitive of mesh.primitives || []) {
      const mode = primitive.mode === undefined ? 4 : primitive.mode;
      if (mode !== 4 || primitive.attributes.POSITION === undefined) continue;  // points, lines
      const p = accessor(primitive.attributes.POSITION);
      const n = primitive.attributes.NORMAL !== undefined && Number.isFinite(det) && det !== 0
        ? accessor(primitive.attributes.NORMAL) : null;
      const count = p.length / 3;
      const indices = primitive.indices !== undefined ? accessor(primitive.indices) : Array.from({ length: count }, (_, i) => i);
      const positionOf = new Map(), normalOf = new Map();
      for (let f = 0; f + 2 < indices.length; f += 3) {
        const corners = [];
        for (let i = 0; i < 3; ++i) {
          const v = indices[f + i];
          if (v >= count) throw new Error('a face names a vertex the mesh lacks');
          if (!positionOf.has(v)) {
            const x = p[3 * v], y = p[3 * v + 1], z = p[3 * v + 2];
            if (!Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z))
              throw new Error('a vertex position is not a finite number');
            const placed = [m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
              m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3], m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]];
            if (!placed.every(finiteFloat)) throw new Error('a vertex lies out of the float range once placed');
            const key = placed.map(text).join(' ');
            if (!positions.has(key)) { positions.set(key, positions.size + 1); lines.push('v ' + key); }
            positionOf.set(v, positions.get(key));
            let normal = 0;
            if (n) {
              const a = n[3 * v], b = n[3 * v + 1], c = n[3 * v + 2];
              if (Number.isFinite(a) && Number.isFinite(b) && Number.isFinite(c)) {
                const carried = carry.map(row => row[0] * a + row[1] * b + row[2] * c);
                if (carried.every(finiteFloat) && carried[0] * carried[0] + carried[1] * carried[1] + carried[2] * carried[2] !== 0) {
                  const nkey = carried.map(text).join(' ');
                  if (!normals.has(nkey)) { normals.set(nkey, normals.size + 1); normalLines.push('vn ' + nkey); }
                  normal = normals.get(nkey);
                }
              }
            }
            normalOf.set(v, normal);
          }
          corners.push(normalOf.get(v) ? positionOf.get(v) + '//' + normalOf.get(v) : String(positionOf.get(v)));
        }
        if (mirrored) corners.reverse();
        faceLines.push('f ' + corners.join(' '));
      }
    }
  };
  const scene = json.scenes ? json.scenes[json.scene || 0] : { nodes: (json.nodes || []).map((_, i) => i) };
  const identity = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0]];
  const pending = [];
  for (let r = (scene.nodes || []).length; r-- > 0;) pending.push([scene.nodes[r], times(identity, nodeAffine(json.nodes[scene.nodes[r]]))]);
  const seen = new Set();
  while (pending.length > 0) {
    const [index, m] = pending.pop();
    if (seen.has(index)) continue;
    seen.add(index);
    const node = json.nodes[index];
    if (node.mesh !== undefined) placeMesh(json.meshes[node.mesh], m);
    const children = node.children || [];
    for (let c = children.length; c-- > 0;) pending.push([children[c], times(m, nodeAffine(json.nodes[children[c]]))]);
  }
  return lines.concat(normalLines, faceLines).join('\n') + '\n';
}
