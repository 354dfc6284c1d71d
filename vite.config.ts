import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The public server address is a build setting; empty means the hosted default.
const publicServer = process.env.DOVREL_PUBLIC_SERVER ?? '';

export default defineConfig({
  root: 'client/assets',
  publicDir: 'public',
  plugins: [react()],
  define: { __DOVREL_PUBLIC_SERVER__: JSON.stringify(publicServer) },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    chunkSizeWarningLimit: 800,
  },
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
});
