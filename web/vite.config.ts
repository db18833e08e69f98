import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The shell's platform name is fixed when the interface is built; the GTK shell is Linux.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const shellPlatform = env?.TESSMARCH_PLATFORM ?? 'linux';
// The public API bases the AI connection editor offers for the two cloud providers.
const openRouterUrl = env?.TESSMARCH_OPENROUTER_URL ?? 'https://openrouter.ai/api/v1';
const anthropicUrl = env?.TESSMARCH_ANTHROPIC_URL ?? 'https://api.anthropic.com/v1';

export default defineConfig({
  plugins: [react()],
  define: {
    __TESSMARCH_PLATFORM__: JSON.stringify(shellPlatform),
    __TESSMARCH_OPENROUTER_URL__: JSON.stringify(openRouterUrl),
    __TESSMARCH_ANTHROPIC_URL__: JSON.stringify(anthropicUrl),
  },
  base: '/',
  resolve: {
    alias: [
      // The package's browser build decodes entities through a DOM element, which module workers
      // (the narrative and reader-statistics workers parse Markdown) do not have.
      {
        find: /^decode-named-character-reference$/,
        replacement: decodeURIComponent(new URL('./node_modules/decode-named-character-reference/index.js', import.meta.url).pathname),
      },
    ],
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
  },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    setupFiles: ['src/test/setup.ts'],
    // Component tests load lazy entries and heavy renderers; on a loaded two-core
    // machine the first import alone can pass the 5-second default.
    testTimeout: 30_000,
    benchmark: {
      include: ['bench/**/*.bench.ts'],
    },
  },
});
