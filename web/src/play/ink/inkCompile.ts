// Compiling ink in the page. The compiler is large, so it is loaded on first use as its
// own chunk; it builds the story without eval, which the page's policy forbids.
import type { Story } from 'inkjs/engine/Story';

export interface InkCompileOutcome {
  story: Story | null;
  source: string;
  errors: string[];
  warnings: string[];
}

export interface InkSourceFile {
  path: string;
  content: string;
}

type InkFull = typeof import('inkjs/full');
let loading: Promise<InkFull> | null = null;

export function loadInkCompiler(): Promise<InkFull> {
  loading ??= import('inkjs/full').catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

function firstLine(message: unknown): string {
  const text = message instanceof Error ? message.message : String(message);
  return text.split(/\r?\n/)[0] ?? '';
}

function normalisedName(name: string): string {
  return name.replace(/^\.\//, '').toLowerCase();
}

/** The file a requested include names: by whole path, then by its last path segment. */
export function findIncludedFile(files: readonly InkSourceFile[], name: string): InkSourceFile | undefined {
  const wanted = normalisedName(name);
  const byPath = files.find((f) => normalisedName(f.path) === wanted);
  if (byPath) return byPath;
  const last = wanted.split('/').pop() ?? wanted;
  return files.find((f) => (normalisedName(f.path).split('/').pop() ?? '') === last);
}

export async function compileInk(main: string, files: readonly InkSourceFile[] = []): Promise<InkCompileOutcome> {
  const errors: string[] = [];
  const warnings: string[] = [];
  try {
    const ink = await loadInkCompiler();
    const handler =
      files.length > 1
        ? {
            ResolveInkFilename: (name: string) => {
              const found = findIncludedFile(files, name);
              if (!found) throw new Error(`Included file not found: ${name.replace(/^\.\//, '')}`);
              return found.path;
            },
            LoadInkFileContents: (name: string) => {
              const found = findIncludedFile(files, name);
              if (!found) throw new Error(`Included file not found: ${name}`);
              return found.content;
            },
          }
        : null;
    // 1 = warning, 2 = error; author messages are dropped
    const onMessage = (message: string, type: number) => {
      if (type === 2) errors.push(firstLine(message));
      else if (type === 1) warnings.push(firstLine(message));
    };
    const compiler = new ink.Compiler(main, new ink.CompilerOptions(null, [], false, onMessage, handler));
    let story: Story | null = null;
    try {
      story = compiler.Compile() as unknown as Story;
    } catch (error) {
      if (errors.length === 0) errors.push(firstLine(error));
    }
    if (errors.length) story = null;
    return { story, source: main, errors, warnings };
  } catch (error) {
    return { story: null, source: main, errors: [firstLine(error)], warnings };
  }
}

export function compileInkFiles(files: readonly InkSourceFile[], mainPath: string): Promise<InkCompileOutcome> {
  const main = files.find((f) => f.path === mainPath) ?? files[0];
  return compileInk(main?.content ?? '', files);
}
