import { createPoints, link, movePoint, pointOpacity, project, showsLabel, labelFontSize } from './field.js'

const white = (opacity) => `rgba(255, 255, 255, ${opacity})`

function drawPoint(context, point, at) {
  const opacity = pointOpacity(point)
  context.fillStyle = white(opacity)
  context.beginPath()
  context.arc(at.x, at.y, point.size * at.scale, 0, Math.PI * 2)
  context.fill()
  if (showsLabel(point, opacity)) {
    context.font = `${labelFontSize(at.scale)}px Arial`
    context.fillStyle = white(opacity * 0.8)
    context.fillText(point.label, at.x + 10 * at.scale, at.y + 5 * at.scale)
  }
}

function drawLines(context, points, screen) {
  for (let i = 0; i < points.length; i++) {
    for (let j = i + 1; j < points.length; j++) {
      const line = link(points[i], points[j])
      if (line === null) continue
      context.strokeStyle = white(line.opacity)
      context.lineWidth = line.width
      context.beginPath()
      context.moveTo(screen[i].x, screen[i].y)
      context.lineTo(screen[j].x, screen[j].y)
      context.stroke()
    }
  }
}

// Runs the background on `canvas` for the life of the page, one frame per
// animation frame of `view`. Without a 2D context there is no background.
export function startBackground(canvas, view = window) {
  const context = canvas?.getContext('2d')
  if (!context) return

  let width = 0
  let height = 0
  const resize = () => {
    width = view.innerWidth
    height = view.innerHeight
    canvas.width = width
    canvas.height = height
  }
  view.addEventListener('resize', resize)
  resize()

  const points = createPoints(width, height, Math.random)
  const frame = () => {
    context.clearRect(0, 0, canvas.width, canvas.height)
    const screen = points.map((point) => {
      movePoint(point, width, height)
      const at = project(point, width, height)
      drawPoint(context, point, at)
      return at
    })
    drawLines(context, points, screen)
    view.requestAnimationFrame(frame)
  }
  frame()
}
