import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: { __DOVREL_PUBLIC_SERVER__: JSON.stringify('') },
  test: {
    // Waits are safety nets, not speed checks: password hashing, real sockets and child processes take
    // seconds on a busy machine, and a slow run must not read as a fault.
    testTimeout: 20_000,
    hookTimeout: 30_000,
    projects: [
      {
        extends: true,
        test: {
          name: 'client',
          environment: 'jsdom',
          include: ['client/**/*.test.{ts,tsx}'],
          exclude: ['client/e2e/**'],
          setupFiles: ['client/test-setup.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'devserver',
          environment: 'node',
          include: ['devserver/**/*.test.ts'],
        },
      },
    ],
  },
});
