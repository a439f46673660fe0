import { describe, expect, it } from 'vitest'
import {
  createPoints,
  labelFontSize,
  LABELS,
  link,
  movePoint,
  pointOpacity,
  project,
  scaleAt,
  showsLabel,
} from '../src/background/field.js'

const W = 900
const H = 600
const at = (x, y, z) => ({ x, y, z })

describe('perspective', () => {
  it.each([
    // z, scale, label size
    [0, 1, 12],
    [1000, 0.375, 4],
    [600, 0.5, 6],
  ])('at z %d the scale is %d and labels are %d px', (z, scale, size) => {
    expect(scaleAt(z)).toBe(scale)
    expect(labelFontSize(scaleAt(z))).toBe(size)
  })

  it('pulls receding points towards the centre of the window', () => {
    expect(project(at(0, 0, 0), W, H)).toEqual({ x: 0, y: 0, scale: 1 })
    expect(project(at(0, 0, 1000), W, H)).toEqual({ x: 450 - 450 * 0.375, y: 300 - 300 * 0.375, scale: 0.375 })
    expect(project(at(450, 300, 1000), W, H)).toMatchObject({ x: 450, y: 300 })
  })
})

describe('opacity and labels', () => {
  it.each([
    // z, flicker, opacity
    [0, Math.PI / 2, 0.8],
    [0, -Math.PI / 2, 0.2],
    [500, Math.PI / 2, 0.4],
    [1000, Math.PI / 2, 0],
    [1000, 0, 0],
    // Just beyond the far face the formula turns negative: clamped.
    [1001, Math.PI / 2, 0],
  ])('a point at z %d with flicker %d has opacity %d', (z, flicker, opacity) => {
    expect(pointOpacity({ z, flicker })).toBeCloseTo(opacity, 12)
  })

  it('writes a label only above opacity 0.2, and never for an unlabelled point', () => {
    expect(showsLabel({ label: '抖音' }, 0.2)).toBe(false)
    expect(showsLabel({ label: '抖音' }, 0.2000001)).toBe(true)
    expect(showsLabel({ label: null }, 1)).toBe(false)
  })
})

describe('lines', () => {
  it('joins points closer than 150 and not those exactly 150 apart', () => {
    expect(link(at(0, 0, 0), at(90, 120, 0))).toBeNull()
    expect(link(at(0, 0, 0), at(0, 0, 150))).toBeNull()
    expect(link(at(0, 0, 0), at(0, 0, 149.5))).not.toBeNull()
  })

  it('fades with distance and depth and thins with the farther point', () => {
    expect(link(at(10, 10, 0), at(10, 10, 0))).toEqual({ opacity: 0.4, width: 0.5 })
    const near = link(at(0, 0, 400), at(0, 75, 400))
    expect(near.opacity).toBeCloseTo(0.5 * 0.6 * 0.4, 12)
    expect(near.width).toBeCloseTo(0.5 * 0.6, 12)
    const uneven = link(at(0, 0, 0), at(0, 0, 100))
    expect(uneven.width).toBeCloseTo(0.5 * (600 / 700), 12)
  })
})

describe('points', () => {
  it('are the nine labelled points in order, then 60 small ones', () => {
    const points = createPoints(W, H, () => 0.5)
    expect(points).toHaveLength(69)
    expect(points.slice(0, 9).map((p) => p.label)).toEqual(LABELS)
    expect(LABELS).toEqual(['抖音', '小红书', '快手', '百度', '360', '巨量引擎', 'H5', '视频号', '微信'])
    expect(points.slice(0, 9).every((p) => p.size === 4)).toBe(true)
    expect(points.slice(9).every((p) => p.label === null && p.size === 1.5)).toBe(true)
  })

  it('take one random number per field, in field order', () => {
    const draws = [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7]
    let next = 0
    const [first] = createPoints(W, H, () => draws[next++ % draws.length])
    expect(first).toEqual({
      x: 0.1 * W,
      y: 0.2 * H,
      z: 300,
      vx: (0.4 - 0.5) * 0.8,
      vy: 0,
      vz: (0.6 - 0.5) * 2,
      size: 4,
      label: '抖音',
      flicker: 0.7,
    })
  })

  it('move by their velocity and turn back once past a face of the box', () => {
    const point = { x: 899.9, y: 0.1, z: 999.5, vx: 0.4, vy: -0.3, vz: 1, flicker: 1 }
    movePoint(point, W, H)
    expect(point).toMatchObject({ vx: -0.4, vy: 0.3, vz: -1 })
    expect(point.x).toBeCloseTo(900.3, 12) // stays outside for this frame
    expect(point.y).toBeCloseTo(-0.2, 12)
    expect(point.z).toBe(1000.5)
    expect(point.flicker).toBeCloseTo(1.05, 12)
    movePoint(point, W, H)
    expect(point).toMatchObject({ vx: -0.4, vy: 0.3, vz: -1 })
    expect(point.x).toBeCloseTo(899.9, 12)
  })

  it('keep moving unchanged inside the box and on its faces', () => {
    const point = { x: 0, y: 600, z: 0, vx: 0, vy: 0, vz: 0, flicker: 0 }
    movePoint(point, W, H)
    expect(point).toMatchObject({ x: 0, y: 600, z: 0, vx: 0, vy: 0, vz: 0 })
  })
})
