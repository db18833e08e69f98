// The Library's forms adding a background or an expression image: a name and an image file
// imported into the document's assets, declared in the board's reference column.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { PlayDocument } from '../../story';
import type { StoryCommand } from '../commands';
import { identifierFromName } from '../story-tools/identifiers';
import { CharacterOptions } from './CharacterOptions';
import { FormAlert } from './FormAlert';
import { imageDeclaration, isDeclared, type ImageKind } from './libraryModel';

export interface AddImageFormProps {
  kind: ImageKind;
  doc: PlayDocument | null;
  namespace: string;
  activeBoardId: string | null;
  readOnly: boolean;
  run(command: StoryCommand): boolean;
  /** Imports an image into the document's assets, answering its file name, or null when none was chosen. */
  onImportImage(): Promise<string | null>;
}

export function AddImageForm({ kind, doc, namespace, activeBoardId, readOnly, run, onImportImage }: AddImageFormProps) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [character, setCharacter] = useState('');
  const [file, setFile] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const taken = name.trim() !== '' && isDeclared(doc, kind, identifierFromName(name), character);
  const title = kind === 'background' ? t('storyPanels.library.addBackground') : t('storyPanels.library.addExpression');
  return (
    <form
      className="story-library-add"
      data-library-add={kind}
      onSubmit={(e) => {
        e.preventDefault();
        if (name.trim() === '') return;
        if (kind === 'expression' && character === '') return setError(t('storyPanels.library.characterNeeded'));
        if (file === null) return setError(t('storyPanels.library.imageNeeded'));
        const made = imageDeclaration(namespace, kind, name, file, character);
        const text = kind === 'background' ? name.trim() : `${doc?.characters[character]?.displayName ?? character}: ${name.trim()}`;
        if (!run({ type: 'declare', text, tags: [made.tag], ...(activeBoardId ? { boardId: activeBoardId } : {}) })) return setError(t('storyPanels.library.failed'));
        setError(null);
        setName('');
        setFile(null);
      }}
    >
      <fieldset disabled={readOnly}>
        <legend>{title}</legend>
        {kind === 'expression' ? (
          <label>
            <span>{t('storyPanels.library.character')}</span>
            <select value={character} onChange={(e) => setCharacter(e.target.value)}>
              <CharacterOptions doc={doc} />
            </select>
          </label>
        ) : null}
        <label>
          <span>{t('storyPanels.library.name')}</span>
          <input value={name} onChange={(e) => setName(e.target.value)} />
        </label>
        {taken ? <p className="story-panel-note">{t('storyPanels.library.exists')}</p> : null}
        <div className="story-panel-row" role="group" aria-label={t('storyPanels.library.image')}>
          <button
            type="button"
            className="tm-button"
            onClick={() => {
              void onImportImage().then(
                (chosen) => {
                  if (chosen !== null) setFile(chosen);
                },
                (failure: unknown) => setError(failure instanceof Error ? failure.message : String(failure)),
              );
            }}
          >
            {t('storyPanels.library.chooseImage')}
          </button>
          <span className="story-panel-muted">{file ?? t('storyPanels.library.noImage')}</span>
        </div>
        <FormAlert text={error} />
        <button type="submit" className="tm-button" disabled={name.trim() === ''}>
          {t('storyPanels.library.add')}
        </button>
      </fieldset>
    </form>
  );
}
