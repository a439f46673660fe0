// The arithmetic of the launcher's background: points drifting in a box
// W wide, H high and DEPTH deep, seen in perspective from in front of z = 0.
// Pure functions only; animation.js puts them on a canvas.

export const DEPTH = 1000
export const PERSPECTIVE = 600
export const LINE_DISTANCE = 150
export const LABEL_MIN_OPACITY = 0.2
export const LABELS = ['抖音', '小红书', '快手', '百度', '360', '巨量引擎', 'H5', '视频号', '微信']

const UNLABELLED_POINTS = 60
const LABELLED_RADIUS = 4
const UNLABELLED_RADIUS = 1.5
const FLICKER_STEP = 0.05
const DRIFT_XY = 0.8
const DRIFT_Z = 2

// `random` gives uniform numbers in [0, 1); one is drawn per field, in field order.
export function createPoint(label, width, height, random) {
  return {
    x: random() * width,
    y: random() * height,
    z: random() * DEPTH,
    vx: (random() - 0.5) * DRIFT_XY,
    vy: (random() - 0.5) * DRIFT_XY,
    vz: (random() - 0.5) * DRIFT_Z,
    size: label === null ? UNLABELLED_RADIUS : LABELLED_RADIUS,
    label,
    flicker: random(),
  }
}

// The labelled points in label order, then the unlabelled ones.
export function createPoints(width, height, random) {
  const labelled = LABELS.map((label) => createPoint(label, width, height, random))
  const plain = Array.from({ length: UNLABELLED_POINTS }, () => createPoint(null, width, height, random))
  return [...labelled, ...plain]
}

// One frame's step. A point that crossed a face of the box turns back; the
// test is on the new position, so it may stand just outside for a frame.
export function movePoint(point, width, height) {
  point.x += point.vx
  point.y += point.vy
  point.z += point.vz
  point.flicker += FLICKER_STEP
  if (point.x < 0 || point.x > width) point.vx = -point.vx
  if (point.y < 0 || point.y > height) point.vy = -point.vy
  if (point.z < 0 || point.z > DEPTH) point.vz = -point.vz
}

export const scaleAt = (z) => PERSPECTIVE / (PERSPECTIVE + z)

// Screen position: receding points shrink towards the window's centre.
export function project(point, width, height) {
  const scale = scaleAt(point.z)
  return {
    x: (point.x - width / 2) * scale + width / 2,
    y: (point.y - height / 2) * scale + height / 2,
    scale,
  }
}

const clampOpacity = (a) => Math.min(1, Math.max(0, a))

// Fades with depth and twinkles with the flicker phase.
export const pointOpacity = (point) =>
  clampOpacity((1 - point.z / DEPTH) * (0.5 + Math.sin(point.flicker) * 0.3))

export const labelFontSize = (scale) => Math.floor(12 * scale)

export const showsLabel = (point, opacity) => point.label !== null && opacity > LABEL_MIN_OPACITY

// The line between two points closer than LINE_DISTANCE, or null.
export function link(a, b) {
  const distance = Math.sqrt((a.x - b.x) ** 2 + (a.y - b.y) ** 2 + (a.z - b.z) ** 2)
  if (!(distance < LINE_DISTANCE)) return null
  return {
    opacity: clampOpacity((1 - distance / LINE_DISTANCE) * (1 - (a.z + b.z) / (2 * DEPTH)) * 0.4),
    width: 0.5 * Math.min(scaleAt(a.z), scaleAt(b.z)),
  }
}
