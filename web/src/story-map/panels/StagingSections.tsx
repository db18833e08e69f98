// The inspector's Scene and Audio sections: background, characters on stage and the audio of
// each channel, written as play tags of the card.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { parsePlayTag, type PlayDocument } from '../../story';
import type { StoryCommand } from '../commands';
import { CharacterOptions } from './CharacterOptions';
import { AUDIO_CHANNELS, backgroundTag, FLIPS, hideTag, playTag, POSITIONS, showTag, stopTag, type AudioChannel, type StagingError } from './stagingTags';

export interface StagingProps {
  cardId: string;
  tags: readonly string[];
  namespace: string;
  doc: PlayDocument | null;
  audioFiles: readonly string[];
  readOnly: boolean;
  run(command: StoryCommand): void;
}

/** The background the card's own last scene tag sets, if any. */
export function cardBackground(tags: readonly string[], namespace: string): string {
  for (let i = tags.length - 1; i >= 0; i--) {
    const parsed = parsePlayTag(tags[i]!, namespace);
    if (parsed?.kind === 'directive' && parsed.directive.type === 'scene') return parsed.directive.background;
  }
  return '';
}

export function SceneSection({ cardId, tags, namespace, doc, readOnly, run }: StagingProps) {
  const { t } = useTranslation();
  const [character, setCharacter] = useState('');
  const [expression, setExpression] = useState('');
  const [position, setPosition] = useState<(typeof POSITIONS)[number]>('center');
  const [flip, setFlip] = useState<(typeof FLIPS)[number]>('');
  const current = cardBackground(tags, namespace);
  // A background the card names but nothing declares still shows as chosen.
  const backgrounds = [...new Set([...Object.keys(doc?.assets.backgrounds ?? {}), ...(current ? [current] : [])])].sort();
  const expressions = Object.keys(doc?.assets.sprites[character] ?? {}).sort();
  const setCharacterTag = (tag?: string) => run({ type: 'setTag', ids: [cardId], field: 'character', key: character, ...(tag ? { tag } : {}) });
  return (
    <div className="story-inspector-scene">
      <label>
        <span>{t('storyPanels.scene.background')}</span>
        <select
          value={current}
          disabled={readOnly}
          onChange={(e) => run({ type: 'setTag', ids: [cardId], field: 'background', ...(e.target.value ? { tag: backgroundTag(namespace, e.target.value) } : {}) })}
        >
          <option value="">{t('storyPanels.scene.keepInherited')}</option>
          {backgrounds.map((id) => (
            <option key={id} value={id}>
              {id}
            </option>
          ))}
        </select>
      </label>
      <fieldset disabled={readOnly}>
        <legend>{t('storyPanels.scene.character')}</legend>
        <select aria-label={t('storyPanels.scene.character')} value={character} onChange={(e) => setCharacter(e.target.value)}>
          <CharacterOptions doc={doc} />
        </select>
        <label>
          <span>{t('storyPanels.scene.expression')}</span>
          <select value={expression} onChange={(e) => setExpression(e.target.value)}>
            <option value="">neutral</option>
            {expressions.map((id) => (
              <option key={id} value={id}>
                {id}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span>{t('storyPanels.scene.position')}</span>
          <select value={position} onChange={(e) => setPosition(e.target.value as typeof position)}>
            {POSITIONS.map((p) => (
              <option key={p} value={p}>
                {t(`storyPanels.scene.positions.${p}`)}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span>{t('storyPanels.scene.flip')}</span>
          <select value={flip} onChange={(e) => setFlip(e.target.value as typeof flip)}>
            {FLIPS.map((f) => (
              <option key={f} value={f}>
                {t(`storyPanels.scene.flips.${f || 'none'}`)}
              </option>
            ))}
          </select>
        </label>
        <div className="story-panel-row">
          <button type="button" className="tm-button" disabled={character === ''} onClick={() => setCharacterTag(showTag(namespace, character, expression, position, flip))}>
            {t('storyPanels.scene.show')}
          </button>
          <button type="button" className="tm-button" disabled={character === ''} onClick={() => setCharacterTag(hideTag(namespace, character))}>
            {t('storyPanels.scene.hide')}
          </button>
          <button type="button" className="tm-button" disabled={character === ''} onClick={() => setCharacterTag()}>
            {t('storyPanels.scene.keepInherited')}
          </button>
        </div>
      </fieldset>
    </div>
  );
}

export interface AudioSectionProps extends StagingProps {
  /** Several cards edited at once, with the tags of each; the card of `cardId` otherwise. */
  bulk?: { ids: readonly string[]; tags: readonly (readonly string[])[] };
}

function lastChannelTag(tags: readonly string[], namespace: string, channel: AudioChannel): string | undefined {
  return [...tags].reverse().find((tag) => {
    const parsed = parsePlayTag(tag, namespace);
    return parsed?.kind === 'directive' && (parsed.directive.type === 'play' || parsed.directive.type === 'stop') && parsed.directive.channel === channel;
  });
}

function ChannelForm({ channel, cardId, tags, namespace, audioFiles, readOnly, run, bulk }: AudioSectionProps & { channel: AudioChannel }) {
  const { t } = useTranslation();
  const [file, setFile] = useState('');
  const [loop, setLoop] = useState(channel === 'music');
  const [volume, setVolume] = useState('1');
  const [fadeIn, setFadeIn] = useState('0');
  const [error, setError] = useState<StagingError | null>(null);
  const ids = bulk ? [...bulk.ids] : [cardId];
  const currents = (bulk ? bulk.tags : [tags]).map((list) => lastChannelTag(list, namespace, channel));
  const current = currents.every((c) => c === currents[0]) ? currents[0] : null;
  return (
    <fieldset className="story-inspector-channel" disabled={readOnly} data-channel={channel}>
      <legend>{t(`storyPanels.library.audio.${channel}`)}</legend>
      {current ? (
        <p className="story-panel-muted">
          {t('storyPanels.logic.existing')} <code>{current}</code>
        </p>
      ) : current === null ? (
        <p className="story-panel-muted">
          {t('storyPanels.logic.existing')} {t('storyPanels.common.mixed')}
        </p>
      ) : null}
      <label>
        <span>{t('storyPanels.audio.file')}</span>
        <select value={file} onChange={(e) => setFile(e.target.value)}>
          <option value="">—</option>
          {audioFiles.map((f) => (
            <option key={f} value={f}>
              {f}
            </option>
          ))}
        </select>
      </label>
      <label className="story-panel-check">
        <input type="checkbox" checked={loop} onChange={(e) => setLoop(e.target.checked)} />
        <span>{t('storyPanels.audio.loop')}</span>
      </label>
      <label>
        <span>{t('storyPanels.audio.volume')}</span>
        <input value={volume} onChange={(e) => setVolume(e.target.value)} />
      </label>
      <label>
        <span>{t('storyPanels.audio.fadeIn')}</span>
        <input value={fadeIn} onChange={(e) => setFadeIn(e.target.value)} />
      </label>
      {error ? (
        <p className="story-panel-error" role="alert">
          {t(`storyPanels.audio.errors.${error}`)}
        </p>
      ) : null}
      <div className="story-panel-row">
        <button
          type="button"
          className="tm-button"
          onClick={() => {
            const made = playTag(namespace, channel, { file, loop, volume, fadeIn });
            if ('error' in made) return setError(made.error);
            setError(null);
            run({ type: 'setTag', ids, field: 'audio', key: channel, tag: made.tag });
          }}
        >
          {t('storyPanels.inspector.apply')}
        </button>
        <button type="button" className="tm-button" onClick={() => run({ type: 'setTag', ids, field: 'audio', key: channel, tag: stopTag(namespace, channel) })}>
          {t('storyPanels.audio.stop')}
        </button>
      </div>
    </fieldset>
  );
}

export function AudioSection(props: AudioSectionProps) {
  return (
    <div className="story-inspector-audio">
      {AUDIO_CHANNELS.map((channel) => (
        <ChannelForm key={channel} channel={channel} {...props} />
      ))}
    </div>
  );
}
