// The Library: the document's reusable story definitions by kind, each with its source card and
// an edit of its declaration, and forms adding variables, backgrounds, expression images and
// audio to the board's reference column.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import type { PlayDocument } from '../../story';
import type { StoryCommand } from '../commands';
import { identifierFromName } from '../story-tools/identifiers';
import { AddImageForm } from './AddImageForm';
import { FormAlert } from './FormAlert';
import {
  boardAssetDeclarations,
  declaringCard,
  isDeclared,
  libraryEntries,
  variableDeclaration,
  type LibraryEntry,
  type LibrarySection,
  type VariableType,
} from './libraryModel';
import { PanelHeader } from './PanelHeader';
import { PanelSection } from './PanelSection';
import { useSectionState } from './sectionState';

export interface LibraryPanelProps {
  doc: PlayDocument | null;
  boards: readonly Board[];
  namespace: string;
  activeBoardId: string | null;
  readOnly: boolean;
  /** Answers whether the document took the change. */
  run(command: StoryCommand): boolean;
  onSelectCards(ids: string[]): void;
  /** Imports an audio file into the document's assets, answering its file name, or null when none was chosen. */
  onImportAudio?: () => Promise<string | null>;
  /** Imports an image file into the document's assets, answering its file name, or null when none was chosen. */
  onImportImage?: () => Promise<string | null>;
  /** The active board belongs to an included document: its definitions are edited there. */
  boardIncluded?: boolean;
  onClose(): void;
}

const SECTIONS: LibrarySection[] = ['backgrounds', 'characters', 'variables', 'music', 'sound', 'voice', 'other'];

function EntryRow({ entry, boards, readOnly, run, onSelectCards }: { entry: LibraryEntry } & Pick<LibraryPanelProps, 'boards' | 'readOnly' | 'run' | 'onSelectCards'>) {
  const { t } = useTranslation();
  const declared = entry.tagPrefix ? declaringCard(boards, entry.tagPrefix) : null;
  const source = entry.sourceCardId || declared?.cardId || '';
  const [editing, setEditing] = useState<string | null>(null);
  return (
    <li className="story-library-entry" data-library-entry={entry.key}>
      <span className="story-library-name">{entry.name}</span> <span className="story-panel-muted">{entry.detail}</span>
      <div className="story-panel-row">
        {source ? (
          <button type="button" className="story-panel-link" onClick={() => onSelectCards([source])}>
            {t('storyPanels.library.showSource')}
          </button>
        ) : null}
        {entry.readOnly ? (
          <span className="story-panel-muted">{t('storyPanels.library.readOnly')}</span>
        ) : declared && editing === null ? (
          <button type="button" className="story-panel-link" disabled={readOnly} onClick={() => setEditing(declared.tag)}>
            {t('storyPanels.library.editDefinition')}
          </button>
        ) : null}
      </div>
      {editing !== null && declared ? (
        <form
          className="story-panel-row"
          onSubmit={(e) => {
            e.preventDefault();
            if (run({ type: 'updateDefinition', id: declared.cardId, previousTag: declared.tag, tag: editing.trim() })) setEditing(null);
          }}
        >
          <input aria-label={t('storyPanels.library.editDefinition')} value={editing} onChange={(e) => setEditing(e.target.value)} />
          <button type="submit" className="tm-button">
            {t('storyPanels.library.save')}
          </button>
          <button type="button" className="tm-button" onClick={() => setEditing(null)}>
            {t('storyPanels.library.cancel')}
          </button>
        </form>
      ) : null}
      {entry.expressions && entry.expressions.length > 0 ? (
        <>
          <p className="story-panel-muted">{t('storyPanels.library.expressions')}</p>
          <ul>
            {entry.expressions.map((expression) => (
              <EntryRow key={expression.key} entry={expression} boards={boards} readOnly={readOnly} run={run} onSelectCards={onSelectCards} />
            ))}
          </ul>
        </>
      ) : null}
    </li>
  );
}

function AddVariable({ doc, namespace, activeBoardId, readOnly, run }: Pick<LibraryPanelProps, 'doc' | 'namespace' | 'activeBoardId' | 'readOnly' | 'run'>) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [type, setType] = useState<VariableType>('number');
  const [value, setValue] = useState('0');
  const [error, setError] = useState<string | null>(null);
  return (
    <form
      className="story-library-add"
      onSubmit={(e) => {
        e.preventDefault();
        if (name.trim() === '') return;
        const made = variableDeclaration(namespace, name, type, value);
        if ('error' in made) return setError(t(`storyPanels.library.${made.error}`));
        const applied = run({ type: 'declare', text: name.trim(), tags: [made.tag], ...(activeBoardId ? { boardId: activeBoardId } : {}) });
        if (!applied) return setError(t('storyPanels.library.failed'));
        setError(null);
        setName('');
        setValue(type === 'number' ? '0' : type === 'boolean' ? 'false' : '');
      }}
    >
      <fieldset disabled={readOnly}>
        <legend>{t('storyPanels.library.addVariable')}</legend>
        <label>
          <span>{t('storyPanels.library.name')}</span>
          <input value={name} onChange={(e) => setName(e.target.value)} />
        </label>
        {name.trim() !== '' && isDeclared(doc, 'variable', identifierFromName(name)) ? <p className="story-panel-note">{t('storyPanels.library.exists')}</p> : null}
        <label>
          <span>{t('storyPanels.library.valueType')}</span>
          <select
            value={type}
            onChange={(e) => {
              const next = e.target.value as VariableType;
              setType(next);
              setValue(next === 'number' ? '0' : next === 'boolean' ? 'false' : '');
            }}
          >
            {(['number', 'boolean', 'text'] as const).map((value) => (
              <option key={value} value={value}>
                {t(`storyPanels.library.types.${value}`)}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span>{t('storyPanels.library.initialValue')}</span>
          <input value={value} onChange={(e) => setValue(e.target.value)} />
        </label>
        <FormAlert text={error} />
        <button type="submit" className="tm-button" disabled={name.trim() === ''}>
          {t('storyPanels.library.add')}
        </button>
      </fieldset>
    </form>
  );
}

export function LibraryPanel(props: LibraryPanelProps) {
  const { t } = useTranslation();
  const sections = useSectionState('storyLibrary');
  const [search, setSearch] = useState('');
  const entries = useMemo(() => libraryEntries(props.doc, search, props.boards), [props.doc, search, props.boards]);
  const [importError, setImportError] = useState<string | null>(null);
  const locked = props.readOnly || props.boardIncluded === true;
  const activeBoard = props.boards.find((b) => b.id === props.activeBoardId);
  const boardAssets = useMemo(() => boardAssetDeclarations(props.doc, activeBoard), [props.doc, activeBoard]);
  const boardId = props.activeBoardId ? { boardId: props.activeBoardId } : {};
  const title = (section: LibrarySection) =>
    section === 'other' ? t('storyPanels.library.otherAudio') : section === 'music' || section === 'sound' || section === 'voice' ? t(`storyPanels.library.audio.${section}`) : t(`storyPanels.library.${section}`);
  return (
    <section className="story-panel story-library" aria-label={t('storyPanels.library.title')} data-story-library="">
      <PanelHeader title={t('storyPanels.library.title')} onClose={props.onClose} />
      <input type="search" aria-label={t('storyPanels.library.search')} placeholder={t('storyPanels.library.search')} value={search} onChange={(e) => setSearch(e.target.value)} />
      {SECTIONS.map((section) => {
        const list = entries.filter((e) => e.section === section);
        return (
          <PanelSection key={section} name={section} title={`${title(section)} (${list.length})`} open={sections.isOpen(section)} onToggle={sections.setOpen}>
            {list.length === 0 ? <p className="story-panel-muted">{t('storyPanels.library.empty')}</p> : null}
            <ul>
              {list.map((entry) => (
                <EntryRow key={entry.key} entry={entry} boards={props.boards} readOnly={props.readOnly} run={props.run} onSelectCards={props.onSelectCards} />
              ))}
            </ul>
          </PanelSection>
        );
      })}
      <p className="story-panel-note">{t('storyPanels.library.storedIn')}</p>
      {props.boardIncluded ? <p className="story-panel-note">{t('storyPanels.library.readOnly')}</p> : null}
      <div className="story-panel-row">
        <button
          type="button"
          className="tm-button"
          disabled={locked || boardAssets.length === 0}
          title={boardAssets.length === 0 ? t('storyPanels.library.boardAssetsDone') : undefined}
          onClick={() => props.run({ type: 'declare', text: t('storyPanels.library.boardAssetsCard'), tags: boardAssets, ...boardId })}
        >
          {t('storyPanels.library.addBoardAssets')}
        </button>
      </div>
      {props.onImportAudio ? (
        <div className="story-library-import">
          <button
            type="button"
            className="tm-button"
            disabled={locked}
            onClick={() => {
              setImportError(null);
              void props.onImportAudio!().then(
                (file) => {
                  if (file !== null && !props.run({ type: 'addLibraryAudio', file, ...boardId })) setImportError(t('storyPanels.library.failed'));
                },
                (error: unknown) => setImportError(error instanceof Error ? error.message : String(error)),
              );
            }}
          >
            {t('storyPanels.library.importAudio')}
          </button>
          <p className="story-panel-note">{t('storyPanels.library.importNote')}</p>
          <FormAlert text={importError} />
        </div>
      ) : null}
      <AddVariable doc={props.doc} namespace={props.namespace} activeBoardId={props.activeBoardId} readOnly={locked} run={props.run} />
      {props.onImportImage
        ? (['background', 'expression'] as const).map((kind) => (
            <AddImageForm
              key={kind}
              kind={kind}
              doc={props.doc}
              namespace={props.namespace}
              activeBoardId={props.activeBoardId}
              readOnly={locked}
              run={props.run}
              onImportImage={props.onImportImage!}
            />
          ))
        : null}
    </section>
  );
}
