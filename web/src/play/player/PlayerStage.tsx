// The stage behind the textbox: the snapshot's background and its characters, placed by their
// positions; with one speaker the others step back.
import type { CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import type { PlayDocument } from '../../story/playDocument';
import { resolvePosition, type PositionRecord } from '../../story/positions';
import type { SpriteState, StageSnapshot } from '../../story/runtime';
import { assetRequest, type MediaPlace, type PlayMedia } from './playMedia';
import { useAssetUrl } from './useAssetUrl';

interface StageProps {
  doc: PlayDocument;
  snapshot: StageSnapshot;
  media: PlayMedia;
  place: MediaPlace;
  /** The one speaker of the shown lines, when there is exactly one. */
  speaker: string | null;
}

function Background({ doc, snapshot, media, place }: Omit<StageProps, 'speaker'>) {
  const { t } = useTranslation();
  const id = snapshot.background;
  const asset = id !== null ? doc.assets.backgrounds[id] : undefined;
  const url = useAssetUrl(media, asset ? assetRequest(place, asset.file, asset) : null);
  if (id === null) return null;
  if (!asset) return <div className="tm-play-missing-bg">{t('playMode.player.missingBackground', { id })}</div>;
  return url ? <img className="tm-play-bg" src={url} alt="" draggable={false} /> : null;
}

function spriteStyle(sprite: SpriteState, transforms: Readonly<Record<string, PositionRecord | null>>): CSSProperties {
  const { position, anchor, offset } = resolvePosition(sprite.position, transforms).geometry;
  const flip = sprite.flipX || sprite.flipY ? ` scale(${sprite.flipX ? -1 : 1}, ${sprite.flipY ? -1 : 1})` : '';
  return {
    left: `${position.x * 100}%`,
    top: `${position.y * 100}%`,
    transformOrigin: `${anchor.x * 100}% ${anchor.y * 100}%`,
    transform: `translate(calc(${-anchor.x * 100}% + ${offset.x}px), calc(${-anchor.y * 100}% + ${offset.y}px))${flip}`,
  };
}

function Sprite(props: {
  doc: PlayDocument;
  id: string;
  sprite: SpriteState;
  media: PlayMedia;
  place: MediaPlace;
  dimmed: boolean;
  transforms: Readonly<Record<string, PositionRecord | null>>;
}) {
  const { doc, id, sprite } = props;
  const asset = doc.assets.sprites[id]?.[sprite.expression];
  const url = useAssetUrl(props.media, asset ? assetRequest(props.place, asset.file, asset) : null);
  const name = doc.characters[id]?.displayName ?? id;
  const style = spriteStyle(sprite, props.transforms);
  const className = `tm-play-sprite${props.dimmed ? ' tm-play-sprite-dimmed' : ''}`;
  if (asset) {
    return url ? <img className={className} style={style} src={url} alt={name} data-character={id} draggable={false} /> : null;
  }
  const label = `[${name} / ${sprite.expression}${sprite.flipX ? ' ⇆' : ''}${sprite.flipY ? ' ⇅' : ''}]`;
  return <div className={`${className} tm-play-sprite-label`} style={style} data-character={id}>{label}</div>;
}

export function PlayerStage(props: StageProps) {
  const transforms: Record<string, PositionRecord | null> = {};
  for (const [name, transform] of Object.entries(props.doc.transforms)) transforms[name] = transform.spec;
  return (
    <>
      <Background doc={props.doc} snapshot={props.snapshot} media={props.media} place={props.place} />
      {Object.entries(props.snapshot.characters).map(([id, sprite]) => (
        <Sprite
          key={id}
          doc={props.doc}
          id={id}
          sprite={sprite}
          media={props.media}
          place={props.place}
          transforms={transforms}
          dimmed={props.speaker !== null && props.speaker !== id}
        />
      ))}
    </>
  );
}
