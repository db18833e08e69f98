// Compiles an exported ink story with the inkjs compiler and plays it along a list of
// choice texts, printing {errors, warnings, text} as JSON for the end-to-end tests.
// Usage: node play_ink.mjs <folder> <main file> [choice text...]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(resolve(here, '../../web/package.json'));
const ink = require('inkjs/full');

const [folder, mainPath, ...choices] = process.argv.slice(2);
const errors = [];
const warnings = [];
const onMessage = (message, type) => {
  if (type === 2) errors.push(message);
  else if (type === 1) warnings.push(message);
};
// Includes are read from the export folder, as a game engine would.
const files = {
  ResolveInkFilename: (name) => join(folder, dirname(mainPath), name),
  LoadInkFileContents: (path) => readFileSync(path, 'utf8'),
};
const source = readFileSync(join(folder, mainPath), 'utf8');
let text = '';
try {
  const story = new ink.Compiler(source, new ink.CompilerOptions(null, [], false, onMessage, files)).Compile();
  if (story && errors.length === 0) {
    const walk = [...choices];
    for (let step = 0; step < 1000; step++) {
      while (story.canContinue) text += story.Continue();
      if (story.currentChoices.length === 0) break;
      const wanted = walk.shift();
      const index = story.currentChoices.findIndex((c) => c.text.trim() === wanted);
      if (index < 0) {
        errors.push(`no choice "${wanted}" among ${story.currentChoices.map((c) => c.text).join(', ')}`);
        break;
      }
      story.ChooseChoiceIndex(index);
    }
  }
} catch (error) {
  errors.push(String(error instanceof Error ? error.message : error));
}
process.stdout.write(JSON.stringify({ errors, warnings, text }));
