// The definitions a reference card declares, as the inspector lists them.
import { useTranslation } from 'react-i18next';
import { parsePlayTag, type Declaration } from '../../story';

/** The play declarations among a card's tags, in tag order. */
export function declarationsOf(tags: readonly string[], namespace: string): { tag: string; declaration: Declaration }[] {
  return tags.flatMap((tag) => {
    const parsed = parsePlayTag(tag, namespace);
    return parsed?.kind === 'declaration' ? [{ tag, declaration: parsed.declaration }] : [];
  });
}

function valueText(value: unknown): string {
  return typeof value === 'string' ? JSON.stringify(value) : String(value);
}

export function DefinitionsSection({ tags, namespace }: { tags: readonly string[]; namespace: string }) {
  const { t } = useTranslation();
  const describe = (d: Declaration): string => {
    switch (d.type) {
      case 'character':
        return t('storyPanels.definitions.character', { id: d.id, name: d.displayName });
      case 'asset-bg':
        return t('storyPanels.definitions.background', { id: d.id, file: d.file ?? '—' });
      case 'asset-sprite':
        return t('storyPanels.definitions.sprite', { character: d.character, expression: d.expression, file: d.file ?? '—' });
      case 'variable':
        return t('storyPanels.definitions.variable', { name: d.name, value: valueText(d.init) });
      case 'transform':
        return t('storyPanels.definitions.transform', { name: d.name, spec: d.spec });
      case 'gui':
        return t('storyPanels.definitions.gui', { key: d.key, value: d.value });
    }
  };
  return (
    <div className="story-inspector-definitions">
      <p className="story-panel-note">{t('storyPanels.definitions.note')}</p>
      <ul>
        {declarationsOf(tags, namespace).map(({ tag, declaration }) => (
          <li key={tag} data-definition={declaration.type}>
            {describe(declaration)}
          </li>
        ))}
      </ul>
    </div>
  );
}
