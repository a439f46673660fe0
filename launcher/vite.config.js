import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// Deployment values arrive as environment variables from the CMake build
// (cmake/deployment.cmake); a page built without them could reach nothing.
const DEPLOYMENT_VARIABLES = [
  'VITE_KOV_CONFIG_ORIGIN',
  'VITE_KOV_CONFIG_SUFFIX',
  'VITE_KOV_MANAGE_URL',
  'VITE_KOV_CHAT_URL',
  'VITE_KOV_OFFICIAL_URL',
]

// Stand-in values for the unit tests, which never reach these hosts.
const TEST_DEPLOYMENT = {
  VITE_KOV_CONFIG_ORIGIN: 'https://config.test.example',
  VITE_KOV_CONFIG_SUFFIX: 'abc123def45',
  VITE_KOV_MANAGE_URL: 'https://manage.test.example',
  VITE_KOV_CHAT_URL: 'https://chat.test.example',
  VITE_KOV_OFFICIAL_URL: 'https://www.test.example/',
}

export default defineConfig(({ command }) => {
  if (command === 'build') {
    const missing = DEPLOYMENT_VARIABLES.filter((name) => !process.env[name])
    if (missing.length) throw new Error(`launcher build: missing deployment values ${missing.join(', ')}`)
  }
  return {
    // The page is written with <script setup> alone.
    plugins: [vue({ features: { optionsAPI: false } })],
    build: {
      // The page's security policy admits no data: images, so every asset stays a file.
      assetsInlineLimit: 0,
    },
    test: {
      environment: 'happy-dom',
      include: ['tests/**/*.test.js'],
      env: TEST_DEPLOYMENT,
    },
  }
})
