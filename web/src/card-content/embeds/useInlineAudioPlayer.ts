// One inline player per mounted audio widget; unmounting stops its sound.
import { useEffect, useRef, useState } from 'react';
import { INITIAL_INLINE_PLAYER_STATE, InlineAudioPlayer, type InlinePlayerState } from '../../audio/inlinePlayer';
import type { AssetRequest, AudioService } from '../types';

export interface InlineAudioControls {
  state: InlinePlayerState;
  toggle(): void;
  stop(): void;
  setVolume(value: number): void;
  seek(ms: number): void;
}

export function useInlineAudioPlayer(service: AudioService | undefined, request: AssetRequest): InlineAudioControls {
  const [state, setState] = useState(INITIAL_INLINE_PLAYER_STATE);
  const player = useRef<InlineAudioPlayer | null>(null);
  const latest = useRef(request);
  latest.current = request;

  useEffect(() => {
    if (!service) return;
    const made = new InlineAudioPlayer({
      client: service.client,
      resolveFile: () => service.resolveFile(latest.current),
      onChange: setState,
    });
    player.current = made;
    return () => {
      made.dispose();
      if (player.current === made) player.current = null;
      setState(INITIAL_INLINE_PLAYER_STATE);
    };
  }, [service]);

  return {
    state,
    toggle: () => player.current?.toggle(),
    stop: () => player.current?.stop(),
    setVolume: (value) => player.current?.setVolume(value),
    seek: (ms) => player.current?.seek(ms),
  };
}
