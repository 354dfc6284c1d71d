import { defineConfig } from '@playwright/test';

// End-to-end tests drive Debian's Chromium against a development server that the global set-up starts.
export default defineConfig({
  testDir: 'client/e2e',
  testMatch: '**/*.e2e.ts',
  timeout: 30_000,
  expect: { timeout: 7_000 },
  fullyParallel: false,
  workers: process.env.CI ? 2 : 3,
  // One retry on CI, so a single slow moment on a loaded machine does not fail the run; the runner
  // still lists such a test as flaky.
  retries: process.env.CI ? 1 : 0,
  reporter: [['list']],
  outputDir: 'test-results',
  globalSetup: './client/e2e/support/global-setup.ts',
  use: {
    baseURL: process.env.DOVREL_E2E_URL,
    browserName: 'chromium',
    viewport: { width: 1280, height: 800 },
    launchOptions: {
      executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
    trace: 'off',
    screenshot: 'only-on-failure',
  },
});
