// The boards an edit plan creates or rearranges, side by side with their items.
import { useTranslation } from 'react-i18next';
import type { PreviewBoard } from '../editPlans/reviewModel';

export function StructurePreview({ boards }: { boards: readonly PreviewBoard[] }) {
  const { t } = useTranslation();
  return (
    <details open={boards.length <= 2}>
      <summary>{t('ai.edit.result', { count: boards.length })}</summary>
      {boards.map((board) => (
        <section key={board.id}>
          <h4>{board.isNew ? t('ai.edit.newBoard', { name: board.name }) : board.name}</h4>
          <div className="ai-structure">
            {board.columns.map((column) => (
              <div key={column.id} className="ai-structure-column">
                <h5>{column.name}</h5>
                {column.items.length === 0 && <p>{t('ai.edit.emptyColumn')}</p>}
                <ul>
                  {column.items.map((item) => (
                    <li
                      key={item.id}
                      className={[
                        item.grouped ? 'ai-structure-grouped' : '',
                        item.created ? 'ai-structure-created' : item.moved ? 'ai-structure-moved' : '',
                      ].join(' ').trim() || undefined}
                    >
                      {item.group ? <strong>{item.title}</strong> : item.title}
                    </li>
                  ))}
                </ul>
              </div>
            ))}
          </div>
        </section>
      ))}
      <p>{t('ai.edit.resultLegend')}</p>
    </details>
  );
}
