// The help window: topics as tabs, their sections and entries, and a search across everything.
import { useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { isApplePlatform } from '../shortcuts';
import { DialogTitle, ModalSurface } from '../ui';
import { searchHelp, type HelpSearchSection } from './search';
import { buildHelpTopics, type HelpEntry, type HelpSection } from './topics';
import './help.css';

export interface HelpModalProps {
  open: boolean;
  onClose: () => void;
}

function EntryView({ entry }: { entry: HelpEntry }) {
  return (
    <li className="help-entry" tabIndex={0} data-help-entry="">
      <div className="help-entry-text">
        <span className="help-entry-title">{entry.title}</span>
        <span className="help-entry-description">{entry.description}</span>
      </div>
      {entry.kind === 'shortcut' && entry.keys.length > 0 && (
        <span className="help-entry-keys">
          {entry.keys.map((label) => (
            <kbd key={label} className="help-keycap">
              {label}
            </kbd>
          ))}
        </span>
      )}
    </li>
  );
}

function SectionView({ section, badge }: { section: HelpSection; badge?: string }) {
  return (
    <section className="help-section" aria-label={section.title}>
      <h3 className="help-section-title">
        {section.title}
        {badge && <span className="help-badge">{badge}</span>}
      </h3>
      {section.description && <p className="help-section-description">{section.description}</p>}
      <ul className="help-entries">
        {section.entries.map((entry) => (
          <EntryView key={entry.id} entry={entry} />
        ))}
      </ul>
    </section>
  );
}

export function HelpModal({ open, onClose }: HelpModalProps) {
  if (!open) return null;
  return <HelpDialog onClose={onClose} />;
}

function HelpDialog({ onClose }: { onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const apple = isApplePlatform();
  const topics = useMemo(() => buildHelpTopics((key, values) => t(key, values) as string, apple), [t, i18n.language, apple]);
  const [activeTopic, setActiveTopic] = useState(0);
  const [query, setQuery] = useState('');
  const results = useMemo(() => searchHelp(topics, query), [topics, query]);
  const searchRef = useRef<HTMLInputElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  const tabRefs = useRef<Array<HTMLButtonElement | null>>([]);

  const entryElements = () => [...(bodyRef.current?.querySelectorAll<HTMLElement>('[data-help-entry]') ?? [])];

  const focusTab = (index: number) => {
    const wrapped = (index + topics.length) % topics.length;
    setActiveTopic(wrapped);
    tabRefs.current[wrapped]?.focus();
  };

  const onTabKey = (event: ReactKeyboardEvent, index: number) => {
    const moves: Record<string, () => void> = {
      ArrowRight: () => focusTab(index + 1),
      ArrowLeft: () => focusTab(index - 1),
      Home: () => focusTab(0),
      End: () => focusTab(topics.length - 1),
      ArrowDown: () => entryElements()[0]?.focus(),
      ArrowUp: () => searchRef.current?.focus(),
    };
    const move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    move();
  };

  const onBodyKey = (event: ReactKeyboardEvent) => {
    const entries = entryElements();
    const index = entries.indexOf(event.target as HTMLElement);
    if (index === -1) return;
    let next: HTMLElement | undefined;
    if (event.key === 'ArrowDown') next = entries[Math.min(index + 1, entries.length - 1)];
    else if (event.key === 'ArrowUp') next = index === 0 ? (searchRef.current ?? undefined) : entries[index - 1];
    else if (event.key === 'Home') next = entries[0];
    else if (event.key === 'End') next = entries[entries.length - 1];
    else return;
    event.preventDefault();
    next?.focus();
  };

  const clear = () => {
    setQuery('');
    searchRef.current?.focus();
  };

  const topic = topics[activeTopic] ?? topics[0]!;
  const secondHelpKey = topics
    .flatMap((tp) => tp.sections.flatMap((s) => s.entries))
    .find((e) => e.id === 'openCloseHelp')?.keys[1];

  const renderResults = (sections: HelpSearchSection[]) =>
    sections.map(({ topic: tp, section }) => (
      <SectionView key={`${tp.id}:${section.id}`} section={section} badge={tp.label} />
    ));

  return (
    // Escape closes the help from anywhere in it, the search field too.
    <ModalSurface
      onClose={onClose}
      overlayClassName="help-backdrop"
      closeOnBackdrop
      escapeFromFields
      className="help-dialog"
      aria-label={t('help.title')}
    >
      <header className="help-header">
        <div>
          <DialogTitle className="help-title">{t('help.title')}</DialogTitle>
          <p className="help-intro">{t('help.intro')}</p>
        </div>
        <button type="button" className="help-close" onClick={onClose}>
          {t('help.close')}
        </button>
      </header>
      <div className="help-search">
        <label className="help-search-label">
          <span className="visually-hidden">{t('help.searchLabel')}</span>
          <input
            ref={searchRef}
            data-initial-focus=""
            type="search"
            aria-label={t('help.searchLabel')}
            placeholder={t('help.searchPlaceholder')}
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => {
              if (e.key !== 'ArrowDown') return;
              e.preventDefault();
              entryElements()[0]?.focus();
            }}
          />
        </label>
        <button type="button" aria-label={t('help.clearSearch')} disabled={query === ''} onClick={clear}>
          ×
        </button>
        <kbd className="help-keycap">F1</kbd>
        {secondHelpKey && <kbd className="help-keycap">{secondHelpKey}</kbd>}
      </div>
      <div className="help-tabs" role="tablist" aria-label={t('help.topicsLabel')}>
        {topics.map((tp, index) => (
          <button
            key={tp.id}
            ref={(el) => {
              tabRefs.current[index] = el;
            }}
            type="button"
            role="tab"
            aria-selected={index === activeTopic}
            tabIndex={index === activeTopic ? 0 : -1}
            onClick={() => setActiveTopic(index)}
            onKeyDown={(e) => onTabKey(e, index)}
          >
            {tp.label}
          </button>
        ))}
      </div>
      <div className="help-body" ref={bodyRef} onKeyDown={onBodyKey}>
        {results ? (
          <>
            <div className="help-summary">
              <h3>{t('help.searchResults')}</h3>
              <p role="status">
                {results.count > 0
                  ? t('help.found', { count: results.count, topicsCount: results.topicsCount })
                  : t('help.noResults')}
              </p>
            </div>
            {renderResults(results.sections)}
          </>
        ) : (
          <>
            <div className="help-summary">
              <h3>{topic.label}</h3>
              <p>{topic.summary}</p>
            </div>
            {topic.sections.map((section) => (
              <SectionView key={section.id} section={section} />
            ))}
          </>
        )}
      </div>
    </ModalSurface>
  );
}
