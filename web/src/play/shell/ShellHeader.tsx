// The Play Mode header: language, display toggles, view, engine, reveal, aspect, Story Health
// and Close, folded into a menu of further controls when the shell is narrow.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { PlayEngine } from '../../document/playModeSettings';
import type { StoryHealthReport } from '../../story/playDocument';
import { Menu, type MenuChoiceGroup, type MenuPage } from '../../ui';
import { WindowPinButton } from '../../windows/WindowPinButton';
import { languageLabel } from '../editor/PlayEditor';
import type { RevealMode } from '../navigation';
import type { PlayLanguages } from './playPayload';
import { ASPECTS, type StageAspect } from './playPreferences';

export type PlayView = 'player' | 'json' | 'renpy' | 'ink';
const VIEWS: [PlayView, string][] = [
  ['player', 'viewPlayer'],
  ['json', 'viewJson'],
  ['renpy', 'viewRenpy'],
  ['ink', 'viewInk'],
];

export interface ShellHeaderProps {
  boardName: string;
  narrow: boolean;
  languages: PlayLanguages | null;
  languageBusy: boolean;
  onChangeLanguage?: (language: string | null) => void;
  headings: boolean;
  onHeadings: (on: boolean) => void;
  cues: boolean;
  onCues: (on: boolean) => void;
  view: PlayView;
  onView: (view: PlayView) => void;
  engine: PlayEngine;
  documentEngine: PlayEngine | null;
  onEngine: (engine: PlayEngine) => void;
  reveal: RevealMode;
  onReveal: (mode: RevealMode) => void;
  aspect: StageAspect;
  onAspect: (aspect: StageAspect) => void;
  health: StoryHealthReport;
  healthOpen: boolean;
  onHealth: () => void;
  onClose: () => void;
  inWindow: boolean;
}

export function ShellHeader(props: ShellHeaderProps) {
  const { t } = useTranslation();
  const [menuOpen, setMenuOpen] = useState(false);
  const moreRef = useRef<HTMLButtonElement | null>(null);
  const issueCount = props.health.issues.length;
  const engineTitle = props.documentEngine
    ? t('playMode.shell.engineDocument', { engine: t(props.documentEngine === 'ink' ? 'playMode.shell.engineNameInk' : 'playMode.shell.engineNameRenpy') })
    : t('playMode.shell.engineTitle');
  const aspectLabel = (a: StageAspect) => (a === 'free' ? t('playMode.shell.aspectFree') : a);

  const languageSelect = props.languages && props.onChangeLanguage && (
    <select aria-label={t('playMode.shell.language')} value={props.languages.selected ?? ''} disabled={props.languageBusy}
      onChange={(e) => props.onChangeLanguage!(e.target.value === '' ? null : e.target.value)}>
      <option value="">{props.languages.source ? `${t('playMode.shell.languageSource')} (${languageLabel(props.languages.source)})` : t('playMode.shell.languageSource')}</option>
      {props.languages.targets.map((code) => <option key={code} value={code}>{languageLabel(code)}</option>)}
    </select>
  );

  const wide = !props.narrow && (
    <>
      <div className="tm-play-header-group" role="group">
        <button type="button" aria-pressed={props.headings} onClick={() => props.onHeadings(!props.headings)}>{t('playMode.shell.headings')}</button>
        <button type="button" aria-pressed={props.cues} onClick={() => props.onCues(!props.cues)}>{t('playMode.shell.cues')}</button>
        {VIEWS.map(([view, key]) => (
          <button key={view} type="button" aria-pressed={props.view === view} onClick={() => props.onView(view)}>{t(`playMode.shell.${key}`)}</button>
        ))}
      </div>
      {props.view === 'player' && (
        <>
          <div className="tm-play-header-group" role="group" aria-label={t('playMode.shell.playerEngine')} title={engineTitle}>
            <button type="button" aria-pressed={props.engine === 'renpy'} title={engineTitle} onClick={() => props.onEngine('renpy')}>{t('playMode.shell.engineRenpy')}</button>
            <button type="button" aria-pressed={props.engine === 'ink'} title={engineTitle} onClick={() => props.onEngine('ink')}>{t('playMode.shell.engineInk')}</button>
          </div>
          {props.engine === 'renpy' && (
            <div className="tm-play-header-group" role="group" title={t('playMode.shell.revealTitle')}>
              <button type="button" aria-pressed={props.reveal === 'lines'} title={t('playMode.shell.revealTitle')} onClick={() => props.onReveal('lines')}>{t('playMode.shell.revealLines')}</button>
              <button type="button" aria-pressed={props.reveal === 'beat'} title={t('playMode.shell.revealTitle')} onClick={() => props.onReveal('beat')}>{t('playMode.shell.revealBeat')}</button>
            </div>
          )}
          <select title={t('playMode.shell.aspectTitle')} aria-label={t('playMode.shell.aspectTitle')} value={props.aspect}
            onChange={(e) => props.onAspect(e.target.value as StageAspect)}>
            {ASPECTS.map((a) => <option key={a} value={a}>{aspectLabel(a)}</option>)}
          </select>
        </>
      )}
    </>
  );

  const group = (id: string, label: string, choices: MenuChoiceGroup['choices']): MenuChoiceGroup => ({ kind: 'choices', id, label, choices });
  const menuPage: MenuPage = {
    id: 'play-more',
    title: t('playMode.shell.moreControls'),
    sections: [
      {
        id: 'toggles',
        items: [
          group('headings', t('playMode.shell.headings'), [{ id: 'h', label: t('playMode.shell.headings'), checked: props.headings, onSelect: () => props.onHeadings(!props.headings) }]),
          group('cues', t('playMode.shell.cues'), [{ id: 'c', label: t('playMode.shell.cues'), checked: props.cues, onSelect: () => props.onCues(!props.cues) }]),
          group('view', t('playMode.shell.view'), VIEWS.map(([view, key]) => ({ id: view, label: t(`playMode.shell.${key}`), checked: props.view === view, onSelect: () => props.onView(view) }))),
          ...(props.view === 'player'
            ? [
                group('engine', t('playMode.shell.playerEngine'), [
                  { id: 'renpy', label: t('playMode.shell.engineRenpy'), checked: props.engine === 'renpy', onSelect: () => props.onEngine('renpy') },
                  { id: 'ink', label: t('playMode.shell.engineInk'), checked: props.engine === 'ink', onSelect: () => props.onEngine('ink') },
                ]),
                ...(props.engine === 'renpy'
                  ? [group('reveal', t('playMode.shell.reveal'), [
                      { id: 'lines', label: t('playMode.shell.revealLines'), checked: props.reveal === 'lines', onSelect: () => props.onReveal('lines') },
                      { id: 'beat', label: t('playMode.shell.revealBeat'), checked: props.reveal === 'beat', onSelect: () => props.onReveal('beat') },
                    ])]
                  : []),
                group('aspect', t('playMode.shell.aspectTitle'), ASPECTS.map((a) => ({ id: a, label: aspectLabel(a), checked: props.aspect === a, onSelect: () => props.onAspect(a) }))),
              ]
            : []),
        ],
      },
    ],
  };

  return (
    <header className="tm-play-header">
      <div className="tm-play-header-title">
        <strong>{props.boardName}</strong>
        <span>{t('playMode.shell.label')}</span>
      </div>
      <div className="tm-play-header-controls">
        {languageSelect}
        {wide}
        {props.narrow && (
          <button ref={moreRef} type="button" aria-label={t('playMode.shell.moreControls')} aria-haspopup="menu" aria-expanded={menuOpen}
            onClick={() => setMenuOpen((v) => !v)}>⋯</button>
        )}
        {issueCount > 0 && (
          <button type="button" className="tm-play-health-button" data-severity={props.health.hasErrors ? 'error' : 'warning'}
            title={t(props.healthOpen ? 'playMode.shell.hideHealth' : 'playMode.shell.showHealth')} aria-pressed={props.healthOpen} onClick={props.onHealth}>
            {props.narrow ? t('playMode.shell.healthNarrow', { count: issueCount }) : t('playMode.shell.health', { count: issueCount })}
          </button>
        )}
        <button type="button" onClick={props.onClose}>{t('playMode.shell.close')}</button>
        {props.inWindow && <WindowPinButton />}
      </div>
      {menuOpen && moreRef.current && (
        <Menu page={menuPage} anchor={{ kind: 'element', element: moreRef.current }} returnFocus={moreRef.current}
          onClose={() => setMenuOpen(false)} />
      )}
    </header>
  );
}
