#!/usr/bin/env python3
# Writes the track shapes assets/paths/Path_<n>.json: the point list of each track, its
# wave size and starting speed. The player stands at the origin looking along +z; every
# track lies in front of it, enters far away and ends near (never at) the player, and
# keeps its non-neighbouring stretches apart so spheres never overlap across a bend.
# Run from anywhere: python3 scripts/make-track-shapes.py
import json, math, os
def length(pts): return sum(math.dist(pts[i],pts[i+1]) for i in range(len(pts)-1))
def rnd(p): return [round(v,2) for v in p]
shapes={}
# 1 spiral in, facing the player, ending low in the centre
pts=[]
n=44
for i in range(n):
    t=i/(n-1)
    a=math.pi*0.5+t*4.0*math.pi
    r=30-24*t
    pts.append((r*math.cos(a), 2+r*0.55*math.sin(a), 58-26*t))
pts.append((0,-3,26)); pts.append((0,-5,21))
shapes[1]=dict(capacity=30,speed=3.0,points=pts)
# 2 serpentine: three sweeps descending and approaching
pts=[]
rows=[(15,58),(8,51),(1,44),(-6,37)]
for k,(y,z) in enumerate(rows):
    xs=[-30+60*j/9 for j in range(10)]
    if k%2: xs=xs[::-1]
    for x in xs: pts.append((x,y+0.08*x*(1 if k%2 else -1),z))
pts.append((-33,-10,31)); pts.append((-24,-10,25)); pts.append((-12,-9,21.5)); pts.append((0,-8,20))
shapes[2]=dict(capacity=40,speed=3.5,points=pts)
# 3 zigzag across the view, stepping closer and lower each leg
pts=[]
corners=[]
for i in range(10):
    corners.append((-30+6*i, 14 if i%2==0 else -8, 56-2.4*i))
for i,c in enumerate(corners):
    pts.append(c)
    if i+1<len(corners):
        d=corners[i+1]; pts.append(tuple((a+b)/2 for a,b in zip(c,d)))
pts.append((14,-11,27)); pts.append((6,-9.5,22.5)); 
pts.append((0,-8,20))
shapes[3]=dict(capacity=35,speed=4.0,points=pts)
# 4 a big loop facing the player between two straights
pts=[]
for i in range(6): pts.append((34-4*i, 16, 52))
cx,cy,R=0,2,14
for i in range(1,25):
    a=math.pi/2 + i/24*2*math.pi*1.0
    pts.append((cx+R*math.cos(a)-(0 if i<24 else 0), cy+R*math.sin(a), 52-8*(i/24)))
for i in range(1,8): pts.append((-4*i, 16-3.5*i, 44-2.5*i))
pts.append((-20,-10,24)); pts.append((-10,-8,20))
shapes[4]=dict(capacity=28,speed=2.5,points=pts)
# 5 helix coming down the depth axis towards the player
pts=[]
n=56
for i in range(n):
    t=i/(n-1)
    a=t*3.5*2*math.pi
    R=16-4*t
    pts.append((R*math.cos(a), 2+R*0.7*math.sin(a), 72-46*t))
pts.append((0,-5,22)); pts.append((0,-6,19))
shapes[5]=dict(capacity=45,speed=3.0,points=pts)
# 6 a U of waves: far left to far right, then back nearer
pts=[]
for i in range(16):
    x=-30+60*i/15; pts.append((x, 10+5*math.sin(i*0.9), 55))
for i in range(1,5):
    a=-math.pi/2+ i/5*math.pi
    pts.append((30+6*math.cos(a)*0, 10-2.5*i, 55-3*i))
for i in range(16):
    x=30-56*i/15; pts.append((x, -2+4*math.sin(i*0.9+1), 40-0.5*i))
pts.append((-22,-8,27)); pts.append((-10,-8,21))
shapes[6]=dict(capacity=30,speed=3.5,points=pts)
# 7 trefoil rose, crossing itself only at different depths
pts=[]
n=60
for i in range(n):
    t=i/(n-1)
    th=t*math.pi
    r=26*math.cos(3*th)
    pts.append((r*math.cos(th), 3+0.7*r*math.sin(th), 62-30*t))
pts.append((-6,-6,27)); pts.append((-2,-7,21))
shapes[7]=dict(capacity=32,speed=2.8,points=pts)
# Every point well inside the view: the player's camera sees about 45 degrees to each
# side and 30 up and down, and the picture stretches towards its edges. Angles beyond a
# knee are eased towards a limit (the depth kept), so the near ends, where the danger
# point is, stay in sight and undistorted.
def ease(a, knee, limit):
    m = abs(a)
    if m <= knee: return a
    return math.copysign(knee + (limit - knee) * math.tanh((m - knee) / (limit - knee)), a)
def fit(p, side=(30, 38), updown=(18, 23)):
    x, y, z = p
    h = ease(math.degrees(math.atan2(x, z)), *side)
    x = z * math.tan(math.radians(h))
    flat = math.hypot(x, z)
    v = ease(math.degrees(math.atan2(y, flat)), *updown)
    return (x, flat * math.tan(math.radians(v)), z)
for s in shapes.values():
    s['points'] = [fit(p) for p in s['points']]
root=os.path.join(os.path.dirname(os.path.abspath(__file__)),'..','assets','paths')
os.makedirs(root,exist_ok=True)
for k,s in shapes.items():
    pts=s['points']
    L=length(pts)
    near=min(math.dist(p,(0,0,0)) for p in pts)
    print(k,len(pts),round(L,1),'end',rnd(pts[-1]),'start',rnd(pts[0]),'min dist',round(near,1))
    with open(os.path.join(root,f'Path_{k}.json'),'w') as f:
        f.write('{\n  "capacity": %d,\n  "speed": %.1f,\n  "points": [\n'%(s['capacity'],s['speed']))
        f.write(',\n'.join('    [%g, %g, %g]'%tuple(rnd(p)) for p in pts))
        f.write('\n  ]\n}\n')

def sample(pts,step=0.5):
    out=[];acc=0
    for i in range(len(pts)-1):
        a,b=pts[i],pts[i+1];L=math.dist(a,b);k=max(1,int(L/step))
        for j in range(k):
            t=j/k;out.append((tuple(a[q]+(b[q]-a[q])*t for q in range(3)),acc+L*t))
        acc+=L
    return out
for k,s in shapes.items():
    sm=sample(s['points'])
    best=1e9
    for i in range(0,len(sm),2):
        for j in range(i+1,len(sm),2):
            if sm[j][1]-sm[i][1]<8: continue
            d=math.dist(sm[i][0],sm[j][0])
            if d<best: best=d; arg=(tuple(round(v,1) for v in sm[i][0]),tuple(round(v,1) for v in sm[j][0]))
    print('sep',k,round(best,2),arg)
