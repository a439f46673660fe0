import { readFileSync } from 'node:fs'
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

// The program's version is written once, as the project version in the top
// CMakeLists.txt; the page shows it as __KOV_VERSION__.
function projectVersion() {
  const cmake = readFileSync(new URL('../CMakeLists.txt', import.meta.url), 'utf8')
  const match = /^project\(\S+ VERSION (\d+\.\d+\.\d+)/m.exec(cmake)
  if (!match) throw new Error('launcher: no project version in ../CMakeLists.txt')
  return match[1]
}

export default defineConfig(({ command }) => {
  if (command === 'build') {
    const missing = DEPLOYMENT_VARIABLES.filter((name) => !process.env[name])
    if (missing.length) throw new Error(`launcher build: missing deployment values ${missing.join(', ')}`)
  }
  return {
    // The page is written with <script setup> alone.
    plugins: [vue({ features: { optionsAPI: false } })],
    define: { __KOV_VERSION__: JSON.stringify(projectVersion()) },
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
