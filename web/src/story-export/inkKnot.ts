// One play-document node written as an ink knot: its assignments, tags, content and flow.
import type { Expression } from '../story/expressions';
import type { InlineCommentRecord, PlayChoice, PlayNode, StoryWarning } from '../story/playDocument';
import { renderInkExpression, type InkExpressionContext } from './inkNames';
import { inkText } from './inkText';
import { directiveToVnTag, vnTagValue } from './vnTags';

export interface KnotContext {
  expressions: InkExpressionContext;
  knotOf(nodeId: string): string | undefined;
  nodeById(nodeId: string): PlayNode | undefined;
  inkVariable(name: string): string | null;
  diagnose(diagnostic: StoryWarning): void;
  nodeTags: boolean;
  sourceComments: boolean;
}

function dedent(code: string): string[] {
  const lines = code.replace(/\r\n?/g, '\n').split('\n');
  while (lines.length && lines[0]!.trim() === '') lines.shift();
  while (lines.length && lines[lines.length - 1]!.trim() === '') lines.pop();
  const indents = lines.filter((l) => l.trim() !== '').map((l) => /^[ \t]*/.exec(l)![0].length);
  const cut = indents.length ? Math.min(...indents) : 0;
  return lines.map((l) => l.slice(cut));
}

function commentLines(comment: InlineCommentRecord): string[] {
  const lines = comment.text.replace(/\r\n?/g, '\n').split('\n');
  if (comment.kind === 'block' && !comment.text.includes('/*') && !comment.text.includes('*/')) return ['/*', ...lines, '*/'];
  return lines.map((l) => `// ${l}`);
}

function condition(expr: Expression, ctx: KnotContext): string {
  return renderInkExpression(expr, ctx.expressions);
}

function targetGuard(choice: PlayChoice, ctx: KnotContext): Expression | null {
  return ctx.nodeById(choice.target)?.guard?.expr ?? null;
}

function divert(node: PlayNode, target: string, ctx: KnotContext): string {
  const knot = ctx.knotOf(target);
  if (knot) return `-> ${knot}`;
  ctx.diagnose({
    code: 'ink-unresolved-divert',
    severity: 'error',
    message: `Beat "${node.id}" points at "${target}", which does not exist.`,
    nodeId: node.id,
    cardId: node.source.cardId,
  });
  return '-> END';
}

function flowLines(node: PlayNode, ctx: KnotContext): string[] {
  const out: string[] = [];
  if (node.loop && ctx.knotOf(node.loop.target)) {
    out.push(`{ ${condition(node.loop.expr, ctx)}: -> ${ctx.knotOf(node.loop.target)} }`);
  }
  if (node.terminal || node.choices.length === 0) {
    out.push('-> END');
    return out;
  }
  if (node.type === 'choice') {
    let allGuarded = true;
    for (const choice of node.choices) {
      const guard = targetGuard(choice, ctx);
      if (!guard) allGuarded = false;
      const when = guard ? `{${condition(guard, ctx)}} ` : '';
      out.push(`+ ${when}[${inkText(choice.text, ctx.inkVariable, true)}] ${divert(node, choice.target, ctx)}`);
    }
    if (allGuarded) out.push('* -> END');
    return out;
  }
  if (node.choices.length === 1) {
    const choice = node.choices[0]!;
    const guard = targetGuard(choice, ctx);
    if (!ctx.knotOf(choice.target)) {
      out.push(`// unresolved divert target: ${choice.target}`);
      divert(node, choice.target, ctx);
      out.push('-> END');
    } else if (guard) {
      out.push('{', `    - ${condition(guard, ctx)}: ${divert(node, choice.target, ctx)}`, '    - else: -> END', '}');
    } else {
      out.push(divert(node, choice.target, ctx));
    }
    return out;
  }
  const branches: string[] = [];
  let closed = false;
  for (const choice of node.choices) {
    const guard = targetGuard(choice, ctx);
    if (guard) {
      branches.push(`    - ${condition(guard, ctx)}: ${divert(node, choice.target, ctx)}`);
      continue;
    }
    if (branches.length === 0) {
      out.push(divert(node, choice.target, ctx));
      return out;
    }
    branches.push(`    - else: ${divert(node, choice.target, ctx)}`);
    closed = true;
    break;
  }
  if (!closed) branches.push('    - else: -> END');
  out.push('{', ...branches, '}');
  return out;
}

export function knotLines(node: PlayNode, knot: string, ctx: KnotContext): string[] {
  const out: string[] = [];
  const diag = (code: string, severity: StoryWarning['severity'], message: string) =>
    ctx.diagnose({ code, severity, message, nodeId: node.id, cardId: node.source.cardId });
  if (ctx.sourceComments) {
    const board = node.source.boardName !== undefined ? `board "${node.source.boardName}" · ` : '';
    out.push(`// source: ${board}column "${node.source.columnName}" · card ${node.source.cardId}`);
  }
  out.push(`=== ${knot} ===`);
  for (const m of node.mutations) {
    const name = ctx.expressions.variable(m.name);
    const value: Expression = m.op === '=' ? m.expr : { type: 'binary', op: m.op[0] as '+' | '-' | '*' | '/', left: { type: 'var', name: m.name }, right: m.expr };
    out.push(`~ ${name} = ${renderInkExpression(value, ctx.expressions)}`);
  }
  if (ctx.nodeTags) out.push(`# vn:node ${vnTagValue(node.id)}`);
  for (const d of node.directives) out.push(`# ${directiveToVnTag(d)}`);

  const comments = node.inlineComments ?? [];
  const commentsBefore = (index: number) => comments.filter((c) => Math.min(c.beforeContentIndex, node.content.length) === index).flatMap(commentLines);
  node.content.forEach((block, index) => {
    out.push(...commentsBefore(index));
    switch (block.type) {
      case 'say':
        if (block.text.trim() !== '') out.push(`${inkText(block.text.trim(), ctx.inkVariable)} # vn:say ${vnTagValue(block.character)}`);
        break;
      case 'narration':
        if (block.text.trim() !== '') out.push(inkText(block.text.trim(), ctx.inkVariable));
        break;
      case 'image':
        out.push(`// image: ${block.filename}`);
        diag('ink-image-block-dropped', 'info', `Inline board image "${block.filename}" is a note in the exported script; Ink has no inline images.`);
        break;
      case 'code':
        if (block.lang === 'ink') out.push(...dedent(block.code));
        else {
          out.push(`// [not exported] ${block.lang} snippet — Ren'Py only`);
          diag(
            'ink-renpy-code-dropped',
            'warning',
            `A raw ${block.lang} snippet was left out of the Ink export; Ink cannot run Ren'Py or Python. Use an \`\`\`ink block to add Ink code.`,
          );
        }
        break;
    }
  });
  out.push(...commentsBefore(node.content.length));
  if (node.glue) {
    diag(
      'ink-glue-not-emitted',
      'info',
      `Beat "${node.id}" continues its line into the next beat (Ink glue). The exported script breaks the line there instead; ink glue cannot cross a knot boundary safely.`,
    );
  }
  out.push(...flowLines(node, ctx), '');
  return out;
}
