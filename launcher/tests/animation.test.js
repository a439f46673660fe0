// Replays the background from the random numbers it draws and compares every
// drawing call the page makes on its canvas with what the animation's rules
// give for those numbers: the rules are written out here once more, plainly,
// so that a slip in the page's wiring (order, offsets, opacities, clearing,
// paths) shows as a difference.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { startBackground } from '../src/background/animation.js'

const LABELS = ['抖音', '小红书', '快手', '百度', '360', '巨量引擎', 'H5', '视频号', '微信']

// The animation by its rules: the calls that frames draw, as recorded below.
function expectedFrames(random, sizes) {
  let [W, H] = sizes[0]
  const r = () => random()
  const point = (label) => {
    const p = { x: r() * W, y: r() * H, z: r() * 1000, vx: (r() - 0.5) * 0.8, vy: (r() - 0.5) * 0.8, vz: (r() - 0.5) * 2 }
    return { ...p, size: label ? 4 : 1.5, label, flicker: r() }
  }
  const points = [...LABELS.map(point), ...Array.from({ length: 60 }, () => point(null))]
  const clamp = (a) => Math.min(1, Math.max(0, a))
  return sizes.map(([width, height]) => {
    ;[W, H] = [width, height]
    const calls = [['clear', W, H]]
    const screen = points.map((p) => {
      p.x += p.vx
      p.y += p.vy
      p.z += p.vz
      p.flicker += 0.05
      if (p.x < 0 || p.x > W) p.vx = -p.vx
      if (p.y < 0 || p.y > H) p.vy = -p.vy
      if (p.z < 0 || p.z > 1000) p.vz = -p.vz
      const s = 600 / (600 + p.z)
      const at = { x: (p.x - W / 2) * s + W / 2, y: (p.y - H / 2) * s + H / 2, s }
      const a = clamp((1 - p.z / 1000) * (0.5 + Math.sin(p.flicker) * 0.3))
      calls.push(['fill', [['arc', at.x, at.y, p.size * s, 0, 2 * Math.PI]], a])
      if (p.label && a > 0.2)
        calls.push(['text', p.label, at.x + 10 * s, at.y + 5 * s, `${Math.floor(12 * s)}px Arial`, clamp(a * 0.8)])
      return at
    })
    for (let i = 0; i < points.length; i++)
      for (let j = i + 1; j < points.length; j++) {
        const [p, q] = [points[i], points[j]]
        const d = Math.hypot(p.x - q.x, p.y - q.y, p.z - q.z)
        if (d >= 150) continue
        const a = clamp((1 - d / 150) * (1 - (p.z + q.z) / 2000) * 0.4)
        const path = [['moveTo', screen[i].x, screen[i].y], ['lineTo', screen[j].x, screen[j].y]]
        calls.push(['stroke', path, a, 0.5 * Math.min(screen[i].s, screen[j].s)])
      }
    return calls
  })
}

// The white of every fill and stroke, as the alpha it is drawn with.
function whiteAlpha(style) {
  const [r, g, b, a = 1] = style.match(/[\d.]+/g).map(Number)
  expect([r, g, b]).toEqual([255, 255, 255])
  return Math.min(1, Math.max(0, a))
}

// A 2D context that keeps what reaches the surface: the path at each fill or
// stroke (since the last beginPath) with the style it is drawn in.
function recordingContext(canvas) {
  const frames = []
  let path = []
  const context = {
    fillStyle: '#000',
    strokeStyle: '#000',
    lineWidth: 1,
    font: '10px sans-serif',
    clearRect(x, y, w, h) {
      const whole = x <= 0 && y <= 0 && x + w >= canvas.width && y + h >= canvas.height
      frames.push([['clear', whole ? canvas.width : w, whole ? canvas.height : h]])
    },
    beginPath: () => (path = []),
    arc: (...args) => path.push(['arc', ...args]),
    moveTo: (...args) => path.push(['moveTo', ...args]),
    lineTo: (...args) => path.push(['lineTo', ...args]),
    fill: () => frames.at(-1).push(['fill', [...path], whiteAlpha(context.fillStyle)]),
    stroke: () => frames.at(-1).push(['stroke', [...path], whiteAlpha(context.strokeStyle), context.lineWidth]),
    fillText: (text, x, y) => frames.at(-1).push(['text', text, x, y, context.font, whiteAlpha(context.fillStyle)]),
  }
  return { context, frames }
}

// Numbers are compared to 9 places; everything else exactly.
function expectSameCalls(actual, expected) {
  const round = (value) =>
    typeof value === 'number' ? Math.round(value * 1e9) / 1e9 : Array.isArray(value) ? value.map(round) : value
  expect(round(actual)).toEqual(round(expected))
}

function seeded(seed) {
  return () => {
    seed = (seed * 1103515245 + 12345) % 2 ** 31
    return seed / 2 ** 31
  }
}

afterEach(() => vi.restoreAllMocks())

describe('the background animation', () => {
  it('draws each frame as its rules give for the random numbers it drew, also after a resize', () => {
    const sizes = [[900, 600], [900, 600], [900, 600], [700, 500], [700, 500]]
    vi.spyOn(Math, 'random').mockImplementation(seeded(7))
    const canvas = { width: 300, height: 150 }
    const { context, frames } = recordingContext(canvas)
    canvas.getContext = (kind) => (kind === '2d' ? context : null)
    const pending = []
    const listeners = {}
    const view = {
      innerWidth: sizes[0][0],
      innerHeight: sizes[0][1],
      addEventListener: (type, listener) => (listeners[type] = listener),
      requestAnimationFrame: (callback) => pending.push(callback),
    }

    startBackground(canvas, view)
    expect([canvas.width, canvas.height]).toEqual(sizes[0])
    for (const [width, height] of sizes.slice(1)) {
      if (width !== view.innerWidth || height !== view.innerHeight) {
        Object.assign(view, { innerWidth: width, innerHeight: height })
        listeners.resize()
        expect([canvas.width, canvas.height]).toEqual([width, height])
      }
      expect(pending).toHaveLength(1) // each frame asks for the next one
      pending.shift()()
    }

    const expected = expectedFrames(seeded(7), sizes)
    expect(frames).toHaveLength(sizes.length)
    frames.forEach((frame, i) => expectSameCalls(frame, expected[i]))
    // The replay saw labels, lines and points at every depth.
    const kinds = expected.flat().map((call) => call[0])
    expect(kinds).toEqual(expect.arrayContaining(['text', 'stroke']))
  })
})
