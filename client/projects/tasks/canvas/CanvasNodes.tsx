// What the canvas draws: a task node, the "On their own" frame and the caption.
import { Handle, Position, type Node, type NodeProps } from '@xyflow/react';
import { Bot, Circle, CircleCheck, CircleHelp, CircleMinus, CircleX, Clock, LoaderCircle } from 'lucide-react';
import type { ComponentType } from 'react';

export type TaskNodeData = {
  keyText: string;
  title: string;
  state: string;
  person: string;
  agent: string | null;
  finished: boolean;
};
export type TaskNode = Node<TaskNodeData, 'task'>;
export type FrameNode = Node<{ count: number; width: number; height: number }, 'alone'>;
export type CaptionNode = Node<Record<string, never>, 'caption'>;

const ICONS: Record<string, ComponentType<{ size?: number; 'aria-hidden'?: boolean }>> = {
  waiting: Clock,
  ready: Circle,
  claimed: LoaderCircle,
  blocked: CircleHelp,
  completed: CircleCheck,
  failed: CircleX,
  cancelled: CircleMinus,
};

export function TaskNodeView({ data, selected }: NodeProps<TaskNode>) {
  const Icon = ICONS[data.state] ?? Circle;
  const marks = ['tcv-node', `st-${data.state}`, data.finished ? 'done' : '', selected ? 'sel' : ''].filter(Boolean).join(' ');
  return (
    <div className={marks} title={data.title}>
      <Handle type="target" position={Position.Left} className="tcv-in" />
      <div className="tcv-top">
        <span className="tcv-icon" aria-label={data.state}>
          <Icon size={14} aria-hidden />
        </span>
        <span className="tcv-key">{data.keyText}</span>
        <span className="tcv-who">
          {data.agent ? (
            <span className="tcv-agent" title={data.agent}>
              <Bot size={12} aria-hidden />
            </span>
          ) : null}
          {data.person}
        </span>
      </div>
      <div className="tcv-title">{data.title}</div>
      <Handle type="source" position={Position.Right} className="tcv-out" aria-label={`Link from ${data.keyText}`} />
    </div>
  );
}

export function FrameNodeView({ data }: NodeProps<FrameNode>) {
  return (
    <div className="tcv-frame" style={{ width: data.width, height: data.height }}>
      <div className="tcv-frame-head">
        <span className="tcv-frame-name">On their own</span> <span className="tcv-count">{data.count}</span>{' '}
        <span className="tcv-quiet">nothing before or after</span>
      </div>
    </div>
  );
}

export function CaptionNodeView() {
  return <div className="tcv-caption">Linked by what has to come first</div>;
}

export const nodeTypes = { task: TaskNodeView, alone: FrameNodeView, caption: CaptionNodeView };
