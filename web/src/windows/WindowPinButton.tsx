import { useTranslation } from 'react-i18next';
import { PinIcon } from '../icons';
import { useCommandContribution } from '../command-palette/contributions';
import { PIN_CONTRIBUTION_ID, pinPaletteCommand } from './pinPaletteCommand';
import { usePinnedWindow } from './usePinnedWindow';

export interface WindowPinButtonProps {
  className?: string;
  iconClassName?: string;
  showLabel?: boolean;
  // Render as a check item of a context menu.
  menuItem?: boolean;
  // Contribute the palette command while mounted (see pinPaletteCommand).
  paletteCommand?: boolean;
}

export function WindowPinButton({
  className = 'p-1.5',
  iconClassName = 'h-4 w-4',
  showLabel = false,
  menuItem = false,
  paletteCommand = false,
}: WindowPinButtonProps) {
  const { t } = useTranslation();
  const { pinned, togglePinned } = usePinnedWindow();
  useCommandContribution(PIN_CONTRIBUTION_ID, () => [pinPaletteCommand(pinned, togglePinned, t)], paletteCommand);
  const label = t(pinned ? 'windowPin.unpin' : 'windowPin.pin');
  const onClick = () => void togglePinned();

  if (menuItem) {
    return (
      <div role="menuitemcheckbox" aria-checked={pinned} tabIndex={-1} className={className} onClick={onClick}
        onKeyDown={(e) => {
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            onClick();
          }
        }}>
        <PinIcon className={iconClassName} aria-hidden="true" />
        <span>{label}</span>
      </div>
    );
  }
  return (
    <button type="button" className={`${className}${pinned ? ' is-active' : ''}`} aria-pressed={pinned}
      aria-label={label} title={label} onClick={onClick}>
      <PinIcon className={iconClassName} aria-hidden="true" />
      {showLabel && <span>{label}</span>}
    </button>
  );
}
