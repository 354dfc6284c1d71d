// The Tasks tab's canvas: shown tasks as a graph of what has to come first. Positions come from
// the layout (or where the person dragged them); links change only through the server.
import {
  Background,
  ReactFlow,
  ReactFlowProvider,
  useReactFlow,
  useViewport,
  type Connection,
  type Edge,
  type FinalConnectionState,
  type Node,
  type OnBeforeDelete,
} from '@xyflow/react';
import '@xyflow/react/dist/style.css';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import '../../../assets/styles/task-canvas.css';
import { messageOf } from '../../../core/account/use-load.ts';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { routes } from '../../../core/routes/builders.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { navigate } from '../../../core/routes/navigate.ts';
import { useSession } from '../../../core/signin/session-context.ts';
import { isFinished, personLine, placesOf, spotsOf, type CanvasTaskRecord } from './canvas-model.ts';
import {
  clearPlaces,
  linkAsk,
  LINK_FAILED,
  moveSelection,
  NOTE_MS,
  readPlaces,
  storePlace,
  unlinkNeeds,
  UNLINK_FAILED,
  type Arrow,
  type Places,
} from './canvas-rules.ts';
import { nodeTypes, type TaskNodeData } from './CanvasNodes.tsx';
import { layeredRows, layoutWithRows, type Rows } from './column-order.ts';
import { ALONE_ID, columnsOf, nodeId, type CanvasLayout, type CanvasTask } from './graph-layout.ts';

export interface TaskCanvasProps {
  /** The tasks that pass the display, filters and search. */
  tasks: readonly CanvasTaskRecord[];
  project: Project;
  /** The reader: a person, or the signed-in record carrying one. */
  reader?: { id: string } | { user: { id: string } } | null;
  /** The reader's id, when the caller has only that. */
  meId?: string | null;
  workspace?: { slug: string } | null;
  /** Session facts per task number: a task's live session gives its node the agent's mark. */
  facts?: ReadonlyMap<number, { live: { agentName: string } | null }>;
  /** Opens a task; the canvas goes to the task's address without it. */
  onOpen?: (number: number) => void;
}

const FIT = { padding: 0.12, maxZoom: 1.25, duration: 200 } as const;
const NODE_HEIGHT = 74;

function readerIdOf(reader: TaskCanvasProps['reader'], fallback: string | null): string | null {
  if (!reader) return fallback;
  return 'user' in reader ? reader.user.id : reader.id;
}

const slugFromAddress = (): string => decodeURIComponent(location.pathname.split('/')[2] ?? '');

export function TaskCanvas(props: TaskCanvasProps) {
  return (
    <ReactFlowProvider>
      <CanvasBody {...props} />
    </ReactFlowProvider>
  );
}

function buildNodes(layout: CanvasLayout, byNumber: Map<number, CanvasTaskRecord>, places: Places, readerId: string | null, facts: TaskCanvasProps['facts'], selected: number | null): Node[] {
  const at = placesOf(layout, places);
  const nodes: Node[] = [];
  if (layout.caption) nodes.push({ id: 'caption', type: 'caption', position: { x: 24, y: 22 }, data: {}, draggable: false, selectable: false, connectable: false, deletable: false });
  if (layout.frame) {
    const { width, height, count } = layout.frame;
    nodes.push({ id: ALONE_ID, type: 'alone', position: at.get(ALONE_ID) ?? { x: layout.frame.x, y: layout.frame.y }, data: { width, height, count }, width, height, selectable: false, connectable: false, deletable: false, zIndex: -1 });
  }
  for (const placed of layout.tasks) {
    const task = byNumber.get(placed.number);
    if (!task) continue;
    const held = task.state === 'claimed' || task.state === 'blocked';
    const data: TaskNodeData = {
      keyText: task.key,
      title: task.title,
      state: task.state,
      person: personLine(task, readerId),
      agent: held ? (facts?.get(task.number)?.live?.agentName ?? null) : null,
      finished: isFinished(task.state),
    };
    nodes.push({
      id: placed.id,
      type: 'task',
      position: at.get(placed.id) ?? { x: placed.x, y: placed.y },
      data,
      width: placed.width,
      ...(placed.inFrame ? { parentId: ALONE_ID } : {}),
      deletable: false,
      selected: selected === placed.number,
    });
  }
  return nodes;
}

/**
 * The library's rows for the shown tasks, worked out again when the columns or links change. Until
 * new rows arrive the last ones stand (their columns keep their order); the canvas waits only for the first.
 */
function useLayeredRows(tasks: readonly CanvasTask[]): { rows: Rows | null; ready: boolean } {
  const shape = useMemo(() => columnsOf(tasks), [tasks]);
  const signature = useMemo(() => JSON.stringify([shape.columns, shape.links.map((l) => l.id)]), [shape]);
  const [held, setHeld] = useState<{ signature: string | null; rows: Rows | null }>({ signature: null, rows: null });
  useEffect(() => {
    let live = true;
    layeredRows(shape.columns, shape.links, shape.depth).then(
      (rows) => live && setHeld({ signature, rows }),
      // Without the library the plain order stands.
      () => live && setHeld((h) => ({ signature, rows: h.rows })),
    );
    return () => {
      live = false;
    };
    // The shape is read through its signature: the same columns and links need no new layout.
  }, [signature]);
  return { rows: held.rows, ready: held.signature !== null || shape.columns.length === 0 };
}

function CanvasBody({ tasks, project, reader, meId, workspace, facts, onOpen }: TaskCanvasProps) {
  const session = useSession();
  const readerId = readerIdOf(reader, meId ?? session.me?.user.id ?? null);
  const flow = useReactFlow();
  const { zoom } = useViewport();
  const placesOwner = readerId ?? '';
  const [places, setPlaces] = useState<Places>(() => readPlaces(placesOwner, project.id));
  const [selected, setSelected] = useState<number | null>(null);
  const [note, setNote] = useState<{ text: string; bad: boolean } | null>(null);
  const noteTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [moving, setMoving] = useState<Map<string, { x: number; y: number }>>(new Map());

  useEffect(() => setPlaces(readPlaces(placesOwner, project.id)), [placesOwner, project.id]);
  useEffect(() => () => {
    if (noteTimer.current) clearTimeout(noteTimer.current);
  }, []);

  const byNumber = useMemo(() => new Map(tasks.map((t) => [t.number, t])), [tasks]);
  const rows = useLayeredRows(tasks);
  const layout = useMemo(() => layoutWithRows(tasks, rows.rows), [tasks, rows.rows]);
  const nodes = useMemo(() => {
    const built = buildNodes(layout, byNumber, places, readerId, facts, selected);
    return moving.size === 0 ? built : built.map((n) => (moving.has(n.id) ? { ...n, position: moving.get(n.id) as { x: number; y: number }, dragging: true } : n));
  }, [layout, byNumber, places, readerId, facts, selected, moving]);
  const [selectedEdge, setSelectedEdge] = useState<string | null>(null);
  const edges = useMemo<Edge[]>(
    () =>
      layout.links.map((l) => ({
        id: l.id,
        source: nodeId(l.from),
        target: nodeId(l.to),
        className: l.met ? 'tcv-edge met' : 'tcv-edge wait',
        selected: selectedEdge === l.id,
        data: { from: l.from, to: l.to },
      })),
    [layout, selectedEdge],
  );

  const showNote = useCallback((text: string, bad = false) => {
    if (noteTimer.current) clearTimeout(noteTimer.current);
    setNote({ text, bad });
    noteTimer.current = setTimeout(() => setNote(null), NOTE_MS);
  }, []);

  const open = useCallback(
    (number: number) => {
      if (onOpen) onOpen(number);
      else navigate(routes.task(workspace?.slug ?? slugFromAddress(), project.key, number));
    },
    [onOpen, workspace, project.key],
  );

  const link = useCallback(
    (sourceId: string, targetId: string) => {
      const source = byNumber.get(Number(sourceId.slice(1)));
      const target = byNumber.get(Number(targetId.slice(1)));
      if (!source || !target || !sourceId.startsWith('t') || !targetId.startsWith('t')) return;
      const ask = linkAsk(source, target);
      if (ask.kind === 'already') showNote(ask.note);
      if (ask.kind !== 'set') return;
      api.taskAction(project.id, target.number, 'needs', { needs: ask.needs }).catch((err: unknown) => showNote(messageOf(err, LINK_FAILED), true));
    },
    [byNumber, project.id, showNote],
  );

  const onConnect = useCallback((c: Connection) => link(c.source, c.target), [link]);
  // Dropping the link on a node's body (not its handle) links to that node too.
  const onConnectEnd = useCallback(
    (event: MouseEvent | TouchEvent, state: FinalConnectionState) => {
      if (state.isValid || !state.fromNode) return;
      const point = 'changedTouches' in event ? event.changedTouches[0] : event;
      if (!point) return;
      const under = document.elementFromPoint(point.clientX, point.clientY)?.closest('.react-flow__node');
      const targetId = under?.getAttribute('data-id');
      if (targetId && targetId !== state.fromNode.id) link(state.fromNode.id, targetId);
    },
    [link],
  );

  const onBeforeDelete: OnBeforeDelete = useCallback(
    async ({ edges: gone }) => {
      for (const edge of gone) {
        const data = edge.data as { from: number; to: number } | undefined;
        const target = data ? byNumber.get(data.to) : undefined;
        if (!data || !target) continue;
        api.taskAction(project.id, target.number, 'needs', { needs: unlinkNeeds(target.needs, data.from) }).catch((err: unknown) => showNote(messageOf(err, UNLINK_FAILED), true));
      }
      // The link goes when the server's event brings the new needs.
      return false;
    },
    [byNumber, project.id, showNote],
  );

  const spots = useMemo(() => spotsOf(layout, placesOf(layout, places)), [layout, places]);
  const centreOn = useCallback(
    (number: number) => {
      const spot = spots.find((s) => s.number === number);
      const placed = layout.tasks.find((t) => t.number === number);
      if (spot && placed) void flow.setCenter(spot.x + placed.width / 2, spot.y + NODE_HEIGHT / 2, { zoom: flow.getZoom(), duration: 200 });
    },
    [spots, layout, flow],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].includes(event.key)) return;
      if (event.ctrlKey || event.metaKey || event.altKey || event.defaultPrevented) return;
      const target = event.target as HTMLElement | null;
      if (target?.closest('input, textarea, select, [contenteditable="true"], [role="dialog"], [role="menu"]')) return;
      if (document.querySelector('[role="dialog"]')) return;
      const next = moveSelection(spots, layout.links, selected, event.key as Arrow);
      if (next === null) return;
      event.preventDefault();
      setSelected(next);
      setSelectedEdge(null);
      centreOn(next);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [spots, layout.links, selected, centreOn]);

  const tidy = () => {
    clearPlaces(placesOwner, project.id);
    setPlaces({});
    requestAnimationFrame(() => void flow.fitView(FIT));
  };

  if (!rows.ready) {
    return (
      <div className="tcv" aria-label="Task canvas">
        <div className="tcv-wait">Laying out the tasks</div>
      </div>
    );
  }

  return (
    <div className="tcv" aria-label="Task canvas">
      <div className="tcv-bar">
        <button type="button" className="btn sm" title="Put moved tasks back in their worked-out places" onClick={tidy}>
          Tidy up
        </button>
        <button type="button" className="btn sm" onClick={() => void flow.fitView(FIT)}>
          Fit
        </button>
        <button type="button" className="btn sm ghost" aria-label="Zoom out" title="Zoom out" onClick={() => void flow.zoomOut({ duration: 150 })}>
          −
        </button>
        <span className="tcv-zoom" aria-label="Zoom">
          {Math.round(zoom * 100)}%
        </span>
        <button type="button" className="btn sm ghost" aria-label="Zoom in" title="Zoom in" onClick={() => void flow.zoomIn({ duration: 150 })}>
          +
        </button>
        <span className="tcv-legend">
          <span className="tcv-line met" /> finished, so the next task can start <span className="tcv-line wait" /> still to come
        </span>
      </div>
      <div className="tcv-flow">
        <ReactFlow
          nodes={nodes}
          edges={edges}
          nodeTypes={nodeTypes}
          minZoom={0.25}
          maxZoom={2}
          zoomOnDoubleClick={false}
          nodeDragThreshold={4}
          fitView
          fitViewOptions={{ padding: FIT.padding, maxZoom: FIT.maxZoom }}
          deleteKeyCode={['Delete', 'Backspace']}
          onBeforeDelete={onBeforeDelete}
          onConnect={onConnect}
          onConnectEnd={onConnectEnd}
          onNodesChange={(changes) => {
            // Only drags are followed here: the canvas owns nothing else about a node.
            for (const change of changes) {
              if (change.type === 'position' && change.position) {
                const { position } = change;
                setMoving((m) => new Map(m).set(change.id, position));
              }
            }
          }}
          onNodeDragStop={(_event, node) => {
            setPlaces(storePlace(placesOwner, project.id, node.id, node.position));
            setMoving(new Map());
          }}
          onNodeClick={(_event, node) => {
            if (!node.id.startsWith('t')) return;
            const number = Number(node.id.slice(1));
            setSelected(number);
            open(number);
          }}
          onEdgeClick={(_event, edge) => setSelectedEdge(edge.id)}
          onPaneClick={() => setSelectedEdge(null)}
        >
          <Background gap={24} size={1} />
        </ReactFlow>
      </div>
      {note ? (
        <div className={note.bad ? 'tcv-note bad' : 'tcv-note'} role="status">
          {note.text}
        </div>
      ) : null}
    </div>
  );
}

/** The canvas as the Tasks tab draws it, under its own error boundary. */
export function TaskCanvasScreen(props: TaskCanvasProps) {
  return (
    <ErrorBoundary fallback={() => <div className="tcv-failed">The canvas could not be drawn.</div>} resetKey={props.tasks}>
      <TaskCanvas {...props} />
    </ErrorBoundary>
  );
}
