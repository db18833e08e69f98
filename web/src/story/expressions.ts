// The small expression language of conditions and assignments: tokens, a parser
// with the binding strengths below, evaluation, and how Ren'Py is written.

export type BinaryOp = 'or' | 'and' | '==' | '!=' | '<' | '<=' | '>' | '>=' | '+' | '-' | '*' | '/' | '%';

export type Expression =
  | { type: 'num'; value: number }
  | { type: 'str'; value: string }
  | { type: 'bool'; value: boolean }
  | { type: 'var'; name: string }
  | { type: 'unary'; op: 'not' | 'neg'; operand: Expression }
  | { type: 'binary'; op: BinaryOp; left: Expression; right: Expression };

export type StoryValue = number | string | boolean;

export type ParsedExpression = { ok: true; expr: Expression } | { ok: false; error: string };

/** What evaluation throws; its message is shown to the writer. */
export class ExpressionError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ExpressionError';
  }
}

type Token =
  | { kind: 'num'; value: number }
  | { kind: 'str'; value: string }
  | { kind: 'word'; value: string }
  | { kind: 'op'; value: string };

const WORD_START = /[\p{L}_]/u;
const WORD_PART = /[\p{L}\p{Nd}_]/u;
const SINGLE = new Set(['+', '-', '*', '/', '%', '<', '>', '(', ')']);

function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  let i = 0;
  while (i < text.length) {
    const ch = text[i]!;
    if (/\s/.test(ch)) {
      i++;
      continue;
    }
    if (/[0-9]/.test(ch)) {
      const m = /^[0-9]+(?:\.[0-9]+)?/.exec(text.slice(i))!;
      tokens.push({ kind: 'num', value: Number(m[0]) });
      i += m[0].length;
      continue;
    }
    if (ch === '"' || ch === "'") {
      let value = '';
      let j = i + 1;
      let closed = false;
      while (j < text.length) {
        const c = text[j]!;
        if (c === '\\' && j + 1 < text.length) {
          value += text[j + 1];
          j += 2;
          continue;
        }
        if (c === ch) {
          closed = true;
          break;
        }
        value += c;
        j++;
      }
      if (!closed) throw new ExpressionError(`Unterminated string in expression: ${text}`);
      tokens.push({ kind: 'str', value });
      i = j + 1;
      continue;
    }
    if (WORD_START.test(ch)) {
      let j = i + 1;
      while (j < text.length && WORD_PART.test(text[j]!)) j++;
      tokens.push({ kind: 'word', value: text.slice(i, j) });
      i = j;
      continue;
    }
    const two = text.slice(i, i + 2);
    if (two === '==' || two === '!=' || two === '<=' || two === '>=') {
      tokens.push({ kind: 'op', value: two });
      i += 2;
      continue;
    }
    if (two === '&&' || two === '||') {
      tokens.push({ kind: 'op', value: two === '&&' ? 'and' : 'or' });
      i += 2;
      continue;
    }
    if (ch === '!') {
      tokens.push({ kind: 'op', value: 'not' });
      i++;
      continue;
    }
    if (SINGLE.has(ch)) {
      tokens.push({ kind: 'op', value: ch });
      i++;
      continue;
    }
    throw new ExpressionError(`Unexpected character "${ch}" in expression: ${text}`);
  }
  return tokens;
}

const COMPARISONS = new Set(['==', '!=', '<', '<=', '>', '>=']);

class Parser {
  private at = 0;
  constructor(private readonly tokens: Token[]) {}

  parse(): Expression {
    const expr = this.or();
    if (this.at < this.tokens.length) throw new ExpressionError('Unexpected trailing tokens in expression');
    return expr;
  }

  /** The operator at the cursor ("and"/"or"/"not" words included), lower-cased. */
  private peekOp(): string | null {
    const t = this.tokens[this.at];
    if (!t) return null;
    if (t.kind === 'op') return t.value;
    if (t.kind === 'word') {
      const w = t.value.toLowerCase();
      if (w === 'and' || w === 'or' || w === 'not') return w;
    }
    return null;
  }

  private or(): Expression {
    let left = this.and();
    while (this.peekOp() === 'or') {
      this.at++;
      left = { type: 'binary', op: 'or', left, right: this.and() };
    }
    return left;
  }

  private and(): Expression {
    let left = this.not();
    while (this.peekOp() === 'and') {
      this.at++;
      left = { type: 'binary', op: 'and', left, right: this.not() };
    }
    return left;
  }

  private not(): Expression {
    if (this.peekOp() === 'not') {
      this.at++;
      return { type: 'unary', op: 'not', operand: this.not() };
    }
    return this.comparison();
  }

  private comparison(): Expression {
    let left = this.additive();
    for (let op = this.peekOp(); op && COMPARISONS.has(op); op = this.peekOp()) {
      this.at++;
      left = { type: 'binary', op: op as BinaryOp, left, right: this.additive() };
    }
    return left;
  }

  private additive(): Expression {
    let left = this.multiplicative();
    for (let op = this.peekOp(); op === '+' || op === '-'; op = this.peekOp()) {
      this.at++;
      left = { type: 'binary', op, left, right: this.multiplicative() };
    }
    return left;
  }

  private multiplicative(): Expression {
    let left = this.unary();
    for (let op = this.peekOp(); op === '*' || op === '/' || op === '%'; op = this.peekOp()) {
      this.at++;
      left = { type: 'binary', op, left, right: this.unary() };
    }
    return left;
  }

  private unary(): Expression {
    if (this.peekOp() === '-') {
      this.at++;
      return { type: 'unary', op: 'neg', operand: this.unary() };
    }
    return this.primary();
  }

  private primary(): Expression {
    const t = this.tokens[this.at];
    if (t?.kind === 'num') {
      this.at++;
      return { type: 'num', value: t.value };
    }
    if (t?.kind === 'str') {
      this.at++;
      return { type: 'str', value: t.value };
    }
    if (t?.kind === 'word') {
      const w = t.value.toLowerCase();
      if (w === 'true' || w === 'false') {
        this.at++;
        return { type: 'bool', value: w === 'true' };
      }
      if (w !== 'and' && w !== 'or' && w !== 'not') {
        this.at++;
        return { type: 'var', name: t.value };
      }
    }
    if (t?.kind === 'op' && t.value === '(') {
      this.at++;
      const inner = this.or();
      const close = this.tokens[this.at];
      if (close?.kind !== 'op' || close.value !== ')') throw new ExpressionError('Expected closing parenthesis');
      this.at++;
      return inner;
    }
    throw new ExpressionError('Unexpected token in expression');
  }
}

export function parseExpression(text: string): ParsedExpression {
  if (text.trim() === '') return { ok: false, error: 'Empty expression' };
  try {
    return { ok: true, expr: new Parser(tokenize(text)).parse() };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}

export function valueType(value: StoryValue): 'number' | 'string' | 'boolean' {
  return typeof value === 'number' ? 'number' : typeof value === 'string' ? 'string' : 'boolean';
}

export function isTruthy(value: StoryValue): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return value !== 0;
  return value !== '';
}

function concatText(value: StoryValue): string {
  if (typeof value === 'boolean') return value ? 'True' : 'False';
  return String(value);
}

function requireNumber(op: string, value: StoryValue): number {
  if (typeof value !== 'number') throw new ExpressionError(`Operator "${op}" requires a number, got ${valueType(value)}`);
  return value;
}

/** The value of the binary operation on two values, with the rules of evaluation. */
export function applyBinary(op: BinaryOp, left: StoryValue, right: StoryValue): StoryValue {
  switch (op) {
    case 'or':
      return isTruthy(left) || isTruthy(right);
    case 'and':
      return isTruthy(left) && isTruthy(right);
    case '==':
      return typeof left === typeof right && left === right;
    case '!=':
      return !(typeof left === typeof right && left === right);
    case '+':
      if (typeof left === 'string' || typeof right === 'string') return concatText(left) + concatText(right);
      return requireNumber('+', left) + requireNumber('+', right);
    case '-':
      return requireNumber('-', left) - requireNumber('-', right);
    case '*':
      return requireNumber('*', left) * requireNumber('*', right);
    case '/':
      return requireNumber('/', left) / requireNumber('/', right);
    case '%':
      return requireNumber('%', left) % requireNumber('%', right);
    default: {
      const bothNumbers = typeof left === 'number' && typeof right === 'number';
      const bothStrings = typeof left === 'string' && typeof right === 'string';
      if (!bothNumbers && !bothStrings) {
        throw new ExpressionError(`Cannot compare ${valueType(left)} with ${valueType(right)}`);
      }
      if (op === '<') return left < right;
      if (op === '<=') return left <= right;
      if (op === '>') return left > right;
      return left >= right;
    }
  }
}

/** Throws an `ExpressionError` for unknown variables and mistyped operands. */
export function evaluateExpression(expr: Expression, variables: Readonly<Record<string, StoryValue>>): StoryValue {
  switch (expr.type) {
    case 'num':
    case 'str':
    case 'bool':
      return expr.value;
    case 'var':
      if (!Object.prototype.hasOwnProperty.call(variables, expr.name)) {
        throw new ExpressionError(`Unknown variable "${expr.name}"`);
      }
      return variables[expr.name]!;
    case 'unary': {
      const value = evaluateExpression(expr.operand, variables);
      return expr.op === 'not' ? !isTruthy(value) : -requireNumber('-', value);
    }
    case 'binary': {
      const left = evaluateExpression(expr.left, variables);
      if (expr.op === 'and') return isTruthy(left) ? isTruthy(evaluateExpression(expr.right, variables)) : false;
      if (expr.op === 'or') return isTruthy(left) ? true : isTruthy(evaluateExpression(expr.right, variables));
      return applyBinary(expr.op, left, evaluateExpression(expr.right, variables));
    }
  }
}

export function renderRenpyValue(value: StoryValue): string {
  if (typeof value === 'boolean') return value ? 'True' : 'False';
  if (typeof value === 'number') return String(value);
  return JSON.stringify(value);
}

/** How tightly each operator binds, for writing expressions back with only the brackets they need. */
export const OPERATOR_STRENGTH: Readonly<Record<BinaryOp, number>> = {
  or: 1,
  and: 2,
  '==': 4,
  '!=': 4,
  '<': 4,
  '<=': 4,
  '>': 4,
  '>=': 4,
  '+': 5,
  '-': 5,
  '*': 6,
  '/': 6,
  '%': 6,
};

function strengthOf(expr: Expression): number {
  if (expr.type === 'binary') return OPERATOR_STRENGTH[expr.op];
  if (expr.type === 'unary') return expr.op === 'not' ? 3 : 7;
  return 8;
}

function render(expr: Expression, required: number): string {
  let text: string;
  switch (expr.type) {
    case 'num':
    case 'str':
    case 'bool':
      text = renderRenpyValue(expr.value);
      break;
    case 'var':
      text = expr.name;
      break;
    case 'unary':
      text = expr.op === 'not' ? `not ${render(expr.operand, 3)}` : `-${render(expr.operand, 7)}`;
      break;
    case 'binary': {
      const strength = OPERATOR_STRENGTH[expr.op];
      // Python chains comparisons (a < b < c means a < b and b < c); play mode
      // compares the first result with c, so both sides of a comparison are bracketed
      // when they are comparisons themselves.
      const comparison = strength === 4;
      const left = render(expr.left, comparison ? 5 : strength);
      const right = render(expr.right, comparison ? 5 : strength + 1);
      text = `${left} ${expr.op} ${right}`;
      break;
    }
  }
  return strengthOf(expr) < required ? `(${text})` : text;
}

export function renderRenpyExpression(expr: Expression): string {
  return render(expr, 0);
}

export function expressionVariables(expr: Expression, into: Set<string> = new Set()): Set<string> {
  if (expr.type === 'var') into.add(expr.name);
  else if (expr.type === 'unary') expressionVariables(expr.operand, into);
  else if (expr.type === 'binary') {
    expressionVariables(expr.left, into);
    expressionVariables(expr.right, into);
  }
  return into;
}
