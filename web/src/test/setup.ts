import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';

// Waits end as soon as their condition holds; the longer limit only matters on a
// slow or loaded machine, where a lazy entry can take more than a second to load.
configure({ asyncUtilTimeout: 10_000 });
