// The Cues panel: every story cue of the document's cards, filtered by scope and search, sorted
// by name or appearance, a page of 100 at a time; an entry selects its card.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import { cueTypesInForce } from '../../story-cues';
import type { StoryCueDefinition } from '../../document/storyCues';
import { CueCache, cuePage, listCues, type CueEntry, type CueScope, type CueSort } from '../story-tools/cues';
import { setCueSetting, subscribeCueSettings, takeCueSearchRequest, useCueSettings } from '../story-tools/cueSettings';
import { PanelHeader } from './PanelHeader';

export interface CuesPanelProps {
  boards: readonly Board[];
  storyCues: Readonly<Record<string, StoryCueDefinition>> | null | undefined;
  activeBoard: number;
  visibleBoardIds: ReadonlySet<string>;
  onSelectCue(entry: CueEntry): void;
  onClose(): void;
}

const SCOPES: CueScope[] = ['all', 'visible', 'active'];
const SORTS: CueSort[] = ['name', 'appearance'];

export function CuesPanel({ boards, storyCues, activeBoard, visibleBoardIds, onSelectCue, onClose }: CuesPanelProps) {
  const { t } = useTranslation();
  const { scope, sort } = useCueSettings();
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(0);
  const searchField = useRef<HTMLInputElement>(null);
  useEffect(() => setPage(0), [scope]);
  // The palette's "search cues" may come before the panel is shown, or while it is.
  useEffect(() => {
    const focusWhenAsked = () => {
      if (takeCueSearchRequest()) searchField.current?.focus();
    };
    focusWhenAsked();
    return subscribeCueSettings(focusWhenAsked);
  }, []);
  const [chosen, setChosen] = useState<string | null>(null);
  const cache = useRef(new CueCache());
  const definitions = useMemo(() => cueTypesInForce(storyCues), [storyCues]);
  const entries = useMemo(
    () => listCues(boards, definitions, { scope, sort, search, activeBoard, visibleBoardIds }, cache.current),
    [boards, definitions, scope, sort, search, activeBoard, visibleBoardIds],
  );
  const shown = cuePage(entries, page);
  return (
    <section className="story-panel story-cues-panel" aria-label={t('storyPanels.cues.title')} data-story-cues="">
      <PanelHeader title={t('storyPanels.cues.title')} onClose={onClose} />
      <input
        ref={searchField}
        type="search"
        aria-label={t('storyPanels.cues.search')}
        placeholder={t('storyPanels.cues.search')}
        value={search}
        onChange={(e) => {
          setSearch(e.target.value);
          setPage(0);
        }}
      />
      <div className="story-panel-row">
        <label>
          <span>{t('storyPanels.cues.scope')}</span>
          <select
            value={scope}
            onChange={(e) => {
              setCueSetting('scope', e.target.value as CueScope);
            }}
          >
            {SCOPES.map((value) => (
              <option key={value} value={value}>
                {t(`storyPanels.cues.scopes.${value}`)}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span>{t('storyPanels.cues.sort')}</span>
          <select
            value={sort}
            onChange={(e) => {
              setCueSetting('sort', e.target.value as CueSort);
            }}
          >
            {SORTS.map((value) => (
              <option key={value} value={value}>
                {t(`storyPanels.cues.sorts.${value}`)}
              </option>
            ))}
          </select>
        </label>
      </div>
      {shown.total === 0 ? (
        <p className="story-panel-note">{t('storyPanels.cues.empty')}</p>
      ) : (
        <>
          <ul className="story-cue-list">
            {shown.entries.map((entry) => (
              <li key={entry.id}>
                <button
                  type="button"
                  className="story-cue-entry"
                  aria-current={chosen === entry.id ? 'true' : undefined}
                  onClick={() => {
                    setChosen(entry.id);
                    onSelectCue(entry);
                  }}
                >
                  <span className="story-cue-name" style={{ borderColor: entry.colour }}>
                    {entry.name}
                  </span>{' '}
                  <span className="story-cue-text">{entry.text}</span>
                  <span className="story-panel-muted">
                    {entry.location} · {t('storyPanels.cues.line', { line: entry.line })}
                  </span>
                </button>
              </li>
            ))}
          </ul>
          <div className="story-panel-row story-cue-pages">
            <button type="button" className="tm-button" aria-label={t('storyPanels.cues.previousPage')} disabled={shown.page === 0} onClick={() => setPage(shown.page - 1)}>
              ←
            </button>
            <span>{t('storyPanels.cues.range', { first: shown.first, last: shown.last, total: shown.total })}</span>
            <button type="button" className="tm-button" aria-label={t('storyPanels.cues.nextPage')} disabled={shown.page >= shown.pages - 1} onClick={() => setPage(shown.page + 1)}>
              →
            </button>
          </div>
        </>
      )}
    </section>
  );
}
