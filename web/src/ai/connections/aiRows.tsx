// The rows of the AI Assist category: connections, the document's style guide and temperature.
import type { SettingsRow } from '../../settings/categories';
import type { RowContext } from '../../settings/rows';
import { Row } from '../../settings/Row';
import { AiConnectionsSection } from './AiConnectionsSection';
import { PromptLibrarySection } from '../prompts/PromptLibrarySection';
import { RecentSettingsSection } from '../prompts/RecentSettingsSection';

export function clampTemperature(value: number, previous: number): number {
  if (!Number.isFinite(value)) return previous;
  return Math.round(Math.min(2, Math.max(0, value)) * 10) / 10;
}

export function aiRows({ draft, update, t }: RowContext): SettingsRow[] {
  const s = (key: string) => t(`settings.ai.${key}`);
  return [
    {
      id: 'aiConnections',
      texts: [s('connectionsTitle'), s('connectionsHint'), s('localFirstHint'), s('addConnection'), s('testConnection')],
      render: () => (
        <Row title={s('connectionsTitle')}>
          <AiConnectionsSection t={t} />
        </Row>
      ),
    },
    {
      id: 'aiPrompts',
      texts: [s('operationsTitle'), s('operationsHint'), t('ai.prompts.mine'), t('ai.prompts.builtins'), s('addOperation')],
      render: () => (
        <Row title={s('operationsTitle')} hint={s('operationsHint')}>
          <PromptLibrarySection
            t={t}
            prompts={draft.ai.operations}
            organization={draft.storyOrganization}
            onChange={(operations) => update({ ai: { ...draft.ai, operations } })}
          />
        </Row>
      ),
    },
    {
      id: 'aiStyle',
      texts: [s('styleTitle'), s('styleHint')],
      render: () => (
        <Row title={s('styleTitle')} hint={s('styleHint')}>
          <textarea
            aria-label={s('styleTitle')}
            rows={4}
            placeholder={s('stylePlaceholder')}
            value={draft.ai.styleGuide}
            onChange={(e) => update({ ai: { ...draft.ai, styleGuide: e.currentTarget.value } })}
          />
        </Row>
      ),
    },
    {
      id: 'aiTemperature',
      texts: [s('temperature'), s('temperatureHint')],
      render: () => (
        <Row title={s('temperature')} hint={s('temperatureHint')}>
          <input
            type="number"
            aria-label={s('temperature')}
            min={0}
            max={2}
            step={0.1}
            defaultValue={draft.ai.temperature}
            onBlur={(e) => {
              const value = clampTemperature(Number(e.currentTarget.value), draft.ai.temperature);
              e.currentTarget.value = String(value);
              update({ ai: { ...draft.ai, temperature: value } });
            }}
            onChange={(e) => {
              const n = Number(e.currentTarget.value);
              if (e.currentTarget.value.trim() !== '' && Number.isFinite(n))
                update({ ai: { ...draft.ai, temperature: clampTemperature(n, draft.ai.temperature) } });
            }}
          />
        </Row>
      ),
    },
    {
      id: 'aiRecent',
      texts: [s('recentTitle'), s('recentHint'), s('recentClear')],
      render: () => (
        <Row title={s('recentTitle')} hint={s('recentHint')}>
          <RecentSettingsSection t={t} />
        </Row>
      ),
    },
  ];
}
