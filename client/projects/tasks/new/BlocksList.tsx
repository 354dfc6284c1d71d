// The list the editor opens at the caret: Blocks after "/", people after "@", tasks for "Link a task".
import type { BlockEntry } from './editor.ts';

export type ListItem =
  | { kind: 'block'; entry: BlockEntry }
  | { kind: 'person'; id: string; name: string }
  | { kind: 'task'; key: string; title: string };

interface Props {
  label: string;
  items: readonly ListItem[];
  active: number;
  onChoose(item: ListItem): void;
  onHover(index: number): void;
  empty: string;
}

function itemKey(item: ListItem): string {
  return item.kind === 'block' ? item.entry.id : item.kind === 'person' ? item.id : item.key;
}

export function BlocksList({ label, items, active, onChoose, onHover, empty }: Props) {
  let section = '';
  return (
    <div className="tn-blocks" role="listbox" aria-label={label}>
      {label === 'Blocks' && <div className="tn-blocks-title">Blocks</div>}
      {items.length === 0 && <div className="tn-blocks-empty">{empty}</div>}
      {items.map((item, i) => {
        const heading = item.kind === 'block' && item.entry.section !== section ? (section = item.entry.section) : null;
        return (
          <div key={itemKey(item)}>
            {heading && <div className="tn-blocks-section">{heading}</div>}
            <div
              role="option"
              aria-selected={i === active}
              className={`tn-blocks-item${i === active ? ' on' : ''}`}
              onMouseDown={(e) => {
                e.preventDefault();
                onChoose(item);
              }}
              onMouseEnter={() => onHover(i)}
            >
              {item.kind === 'block' && (
                <>
                  <span>{item.entry.label}</span>
                  {item.entry.hint && <span className="tn-quiet">{item.entry.hint}</span>}
                </>
              )}
              {item.kind === 'person' && <span>{item.name}</span>}
              {item.kind === 'task' && (
                <>
                  <span className="tn-key">{item.key}</span>
                  <span className="tn-task-title">{item.title}</span>
                </>
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
}
