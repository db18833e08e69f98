// The window's cross-file sources: one cache per window, refreshed when any window saves a
// document, and the resolvers card content uses for instances and inline values.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { listen } from '../bridge';
import { CardContentServicesProvider } from '../card-content/services';
import type { CardContentServices, InlineValueResolution, InstanceResolution } from '../card-content/types';
import { parseBoardDocument, resolveCardSyntax, type Card } from '../document';
import { handlePath, pathHandle } from '../document-handle';
import { readDocumentSnapshot, useDocumentSession, type DocumentSession } from '../document-state';
import { FILE_SAVED_EVENT, type FileSavedPayload } from '../document-state/externalChanges';
import { CrossFileCache } from './cache';
import { openReferenceSource, type SourceOpeners } from './openSource';
import { cardTitle } from './cardParts';
import { resolveReference, type CrossFileLoader, type ResolveContext } from './resolve';
import { SourceVersion } from './sourceVersion';

export async function readCrossFileBoards(path: string) {
  const snapshot = await readDocumentSnapshot(pathHandle(path));
  return parseBoardDocument(snapshot.content).boards;
}

/** The story-language text of a linked card, once play mode's translation reader is known. */
let storyTranslationText: ((doc: unknown, linkId: string) => string | null) | null = null;
export function setStoryTranslationReader(reader: typeof storyTranslationText): void {
  storyTranslationText = reader;
}

function resolveContext(session: DocumentSession, loader: CrossFileLoader): ResolveContext {
  const state = session.getState();
  const path = handlePath(state.documentHandle);
  const { language, doc } = state.storyTranslation;
  const translatedText = language && doc && storyTranslationText ? (card: Card) => storyTranslationText!(doc, card.linkId!) : undefined;
  return { boards: state.boards, documentPath: path === '' ? null : path, loader, translatedText };
}

export function crossFileServices(session: DocumentSession, cache: CrossFileLoader, version: SourceVersion, openers: SourceOpeners): Partial<CardContentServices> {
  const resolveInstance = (target: string, mode: 'block' | 'card'): InstanceResolution => {
    const found = resolveReference(target, mode, resolveContext(session, cache));
    if (found.kind === 'missing') return { status: 'missing', reason: found.reason };
    if (found.kind === 'inline') return { status: 'missing', reason: 'source-not-found' };
    const { card, columnIndex } = found.source;
    const loaded = found.source.documentPath === (handlePath(session.getState().documentHandle) || '') ? session.getState().boards : cache.boards(found.source.documentPath);
    const board = Array.isArray(loaded) ? loaded[found.source.boardIndex] : undefined;
    const column = board?.columns[columnIndex];
    const syntax = board && column ? resolveCardSyntax(card, column, board, session.getState().settings) : (card.syntax ?? 'markdown');
    const local = found.source.documentPath === (handlePath(session.getState().documentHandle) || '');
    return { status: 'found', content: found.content, sourceId: local ? card.id : `${found.source.documentPath}#${card.id}`, sourceTitle: cardTitle(card.text), sourceSyntax: syntax };
  };
  const resolveInlineValue = (target: string): InlineValueResolution => {
    const found = resolveReference(target, 'inline', resolveContext(session, cache));
    if (found.kind === 'missing') return found.reason === 'cross-file-loading' ? { status: 'loading' } : { status: 'missing' };
    if (found.kind !== 'inline') return { status: 'missing' };
    return found.value === null ? { status: 'empty' } : { status: 'found', value: found.value };
  };
  return {
    resolveInstance,
    resolveInlineValue,
    openInstanceSource: (target) => void openReferenceSource(target, session, cache, openers),
    subscribeSources: (listener) => version.subscribe(listener),
    sourcesVersion: () => version.get(),
  };
}

export function CrossFileProvider(props: { openers: SourceOpeners; children?: ReactNode }) {
  const session = useDocumentSession();
  const [cache] = useState(() => new CrossFileCache(readCrossFileBoards));
  const [version] = useState(() => new SourceVersion());
  useEffect(() => {
    const stops = [
      cache.subscribe(() => version.bump()),
      session.store.subscribe((next, prev) => {
        if (next.boards !== prev.boards || next.documentHandle !== prev.documentHandle || next.storyTranslation !== prev.storyTranslation) version.bump();
      }),
      listen<Partial<FileSavedPayload>>(FILE_SAVED_EVENT, (payload) => {
        if (payload && typeof payload.path === 'string') cache.invalidate(payload.path);
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [cache, version, session]);
  const { openers } = props;
  const services = useMemo(() => crossFileServices(session, cache, version, openers), [session, cache, version, openers]);
  return <CardContentServicesProvider services={services}>{props.children}</CardContentServicesProvider>;
}
