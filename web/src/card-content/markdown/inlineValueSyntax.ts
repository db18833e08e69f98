// Micromark syntax for inline values: `{{ target }}` names another card's title or property.
// Tokenized as one unit so no mark or emphasis can start inside the braces.
import { markdownLineEnding } from 'micromark-util-character';
import { codes } from 'micromark-util-symbol';
import type { Construct, Extension, State, TokenizeContext, Tokenizer } from 'micromark-util-types';
import { parseReferenceTarget } from '../referenceTarget';

declare module 'micromark-util-types' {
  interface TokenTypeMap {
    cardInlineValue: 'cardInlineValue';
  }
}

const tokenizeInlineValue: Tokenizer = function (this: TokenizeContext, effects, ok, nok) {
  let inner = '';

  const start: State = (code) => {
    effects.enter('cardInlineValue');
    effects.consume(code);
    return second;
  };
  const second: State = (code) => {
    if (code !== codes.leftCurlyBrace) return nok(code);
    effects.consume(code);
    return content;
  };
  const content: State = (code) => {
    if (code === codes.eof || markdownLineEnding(code) || code === codes.leftCurlyBrace) return nok(code);
    if (code === codes.rightCurlyBrace) {
      effects.consume(code);
      return closing;
    }
    inner += String.fromCodePoint(code);
    effects.consume(code);
    return content;
  };
  const closing: State = (code) => {
    if (code !== codes.rightCurlyBrace || !parseReferenceTarget(inner)) return nok(code);
    effects.consume(code);
    effects.exit('cardInlineValue');
    return ok;
  };
  return start;
};

const inlineValueConstruct: Construct = { name: 'cardInlineValue', tokenize: tokenizeInlineValue };

export function cardInlineValueSyntax(): Extension {
  return { text: { [codes.leftCurlyBrace]: inlineValueConstruct } };
}
