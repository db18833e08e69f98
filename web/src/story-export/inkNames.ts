// Ink identifiers for variables and knots, and conditions and assignments written in ink.
import { OPERATOR_STRENGTH, type BinaryOp, type Expression, type StoryValue } from '../story/expressions';

export const INK_WORDS = new Set(
  'VAR CONST LIST EXTERNAL INCLUDE END DONE function return temp ref else and or not mod has hasnt true false CHOICE_COUNT TURNS TURNS_SINCE SEED_RANDOM RANDOM INT FLOAT FLOOR CEILING POW LIST_VALUE LIST_COUNT LIST_MIN LIST_MAX LIST_ALL LIST_INVERT LIST_RANDOM LIST_RANGE'.split(
    ' ',
  ),
);

export interface SymbolClaim {
  name: string;
  renamedFrom?: string;
  reason?: 'sanitized' | 'reserved' | 'collision';
}

export function sanitizeIdentifier(name: string, fallback: string): string {
  let text = name.replace(/[^A-Za-z0-9_]/g, '_');
  if (/^_*$/.test(text)) text = fallback;
  if (/^[0-9]/.test(text)) text = `_${text}`;
  return text;
}

/** One export's table of claimed ink names. */
export class SymbolTable {
  private readonly claims = new Map<string, SymbolClaim>();
  private readonly taken = new Set<string>();

  get(key: string): SymbolClaim | undefined {
    return this.claims.get(key);
  }

  claim(key: string, original: string, fallback: string): SymbolClaim {
    const existing = this.claims.get(key);
    if (existing) return existing;
    let name = sanitizeIdentifier(original, fallback);
    let reason: SymbolClaim['reason'] = name !== original ? 'sanitized' : undefined;
    if (INK_WORDS.has(name)) {
      name = `${name}_`;
      reason = 'reserved';
    }
    if (this.taken.has(name)) {
      let n = 2;
      while (this.taken.has(`${name}_${n}`)) n++;
      name = `${name}_${n}`;
      reason = 'collision';
    }
    this.taken.add(name);
    const claim: SymbolClaim = reason ? { name, renamedFrom: original, reason } : { name };
    this.claims.set(key, claim);
    return claim;
  }
}

export type InkType = 'number' | 'string' | 'boolean' | 'unknown';

export function inkLiteral(value: StoryValue): string {
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if (typeof value === 'number') return String(value);
  return `"${value.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

const ORDERING = new Set<BinaryOp>(['<', '<=', '>', '>=']);

export interface InkExpressionContext {
  /** The ink name of a variable, claiming an undeclared one on first use. */
  variable(name: string): string;
  typeOf(name: string): InkType;
  onStringComparison(op: BinaryOp): void;
}

function strengthOf(expr: Expression): number {
  if (expr.type === 'binary') return OPERATOR_STRENGTH[expr.op];
  if (expr.type === 'unary') return 7;
  return 8;
}

function inferType(expr: Expression, ctx: InkExpressionContext): InkType {
  switch (expr.type) {
    case 'num':
      return 'number';
    case 'str':
      return 'string';
    case 'bool':
      return 'boolean';
    case 'var':
      return ctx.typeOf(expr.name);
    case 'unary':
      return expr.op === 'not' ? 'boolean' : 'number';
    case 'binary': {
      if (OPERATOR_STRENGTH[expr.op] <= 4) return 'boolean';
      if (expr.op === '+') {
        const l = inferType(expr.left, ctx);
        const r = inferType(expr.right, ctx);
        if (l === 'string' || r === 'string') return 'string';
        return l === 'number' && r === 'number' ? 'number' : 'unknown';
      }
      return 'number';
    }
  }
}

function render(expr: Expression, required: number, ctx: InkExpressionContext): string {
  let text: string;
  switch (expr.type) {
    case 'num':
    case 'str':
    case 'bool':
      text = inkLiteral(expr.value);
      break;
    case 'var':
      text = ctx.variable(expr.name);
      break;
    case 'unary':
      text = expr.op === 'not' ? `not ${render(expr.operand, 7, ctx)}` : `-${render(expr.operand, 7, ctx)}`;
      break;
    case 'binary': {
      const strength = OPERATOR_STRENGTH[expr.op];
      if (ORDERING.has(expr.op) && (inferType(expr.left, ctx) === 'string' || inferType(expr.right, ctx) === 'string')) {
        ctx.onStringComparison(expr.op);
      }
      const right = render(expr.right, strength + 1, ctx);
      // ink divides integers as integers; play mode does not
      text = expr.op === '/' ? `FLOAT(${render(expr.left, 0, ctx)}) / ${right}` : `${render(expr.left, strength, ctx)} ${expr.op} ${right}`;
      break;
    }
  }
  return strengthOf(expr) < required ? `(${text})` : text;
}

export function renderInkExpression(expr: Expression, ctx: InkExpressionContext): string {
  return render(expr, 0, ctx);
}
